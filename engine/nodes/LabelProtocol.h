#pragma once

#include <string>

// What every kind of label offers: its text. Code that only changes what a
// label says (counters, timers) works with any of them through this.
namespace eng {

class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const std::string& text) = 0;
    virtual const std::string& getString() const = 0;
};

}  // namespace eng
