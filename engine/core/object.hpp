#pragma once
// Base of everything a scene holds, and Ref<T>, the one way to hold another
// object or component: it reads empty once its target is destroyed, so a stored
// reference (even a static one) can never dangle.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace eng {

// Thrown by `->` and `*` on an empty Ref. Scripts call their wired references
// without checking; the callback, routine or binding that ran into an unwired
// one is logged with its component and object, and the frame goes on.
class NullReference : public std::logic_error {
public:
    explicit NullReference(const std::type_info& target);
    const std::type_info& target() const { return *target_; }

private:
    const std::type_info* target_;
};

[[noreturn]] void throw_null_reference(const std::type_info& target);

// The registered name of a type (defined by the reflection registry, engine/data);
// the C++ name for types that are not registered.
std::string registered_name_of(const std::type_info& type);

class Object {
public:
    struct Handle {
        Object* target;
    };

    Object() : handle_(std::make_shared<Handle>(Handle{this})) {}
    virtual ~Object() { handle_->target = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<Handle>& handle() const { return handle_; }
    // Marked by destroy(); the object goes at the end of the frame.
    bool destroy_marked() const { return destroy_marked_; }

protected:
    friend class Runtime;
    bool destroy_marked_ = false;

private:
    std::shared_ptr<Handle> handle_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) handle_ = static_cast<const Object*>(target)->handle();
    }
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        if (!handle_ || !handle_->target) return nullptr;
        return static_cast<T*>(handle_->target);
    }
    // Both throw NullReference when empty; get() and bool never throw.
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { handle_.reset(); }

private:
    T* checked() const {
        T* p = get();
        if (!p) throw_null_reference(typeid(T));
        return p;
    }
    std::shared_ptr<Object::Handle> handle_;
};

}  // namespace eng
