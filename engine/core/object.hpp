#pragma once
// Base of everything a scene holds, and Ref<T>, the one way to hold another
// object or component: it reads empty once its target is destroyed, so a stored
// reference (even a static one) can never dangle.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace eng {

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
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { handle_.reset(); }

private:
    std::shared_ptr<Object::Handle> handle_;
};

}  // namespace eng
