#pragma once
// An animator's parameters: named bools, integers, floats and triggers that game
// code sets and the renderer reads to pick poses. `controller` names the
// controller asset the renderer plays; every actual change is kept in a short
// history so tests (and the inspector) can see what was asked for, in order.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"

namespace eng {

class Animator : public Component {
public:
    enum class Kind { bool_, int_, float_, trigger };
    struct Parameter {
        Kind kind = Kind::bool_;
        float value = 0;  // bools and triggers 0/1; integers exactly up to 2^24
    };
    struct Change {
        std::string name;
        Kind kind;
        float value;
        std::int64_t frame;
    };

    std::string controller;
    float speed = 1;

    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;
    void set_integer(std::string_view name, int value);
    int get_integer(std::string_view name) const;
    void set_float(std::string_view name, float value);
    float get_float(std::string_view name) const;
    // Stays set until reset or consumed by whoever plays the transition.
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    bool get_trigger(std::string_view name) const;
    bool consume_trigger(std::string_view name);

    bool has_parameter(std::string_view name) const { return params_.contains(name); }
    const std::map<std::string, Parameter, std::less<>>& parameters() const { return params_; }
    // Oldest first; the oldest are dropped past `history_limit`.
    const std::vector<Change>& changes() const { return changes_; }
    // The changes of one parameter's value, oldest first.
    std::vector<float> history(std::string_view name) const;
    void clear_changes() { changes_.clear(); }
    static constexpr std::size_t history_limit = 512;

private:
    void set(std::string_view name, Kind kind, float value);
    float get(std::string_view name) const;

    std::map<std::string, Parameter, std::less<>> params_;
    std::vector<Change> changes_;
};

}  // namespace eng
