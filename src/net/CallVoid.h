#pragma once

#include "net/CallBase.h"

#include <functional>
#include <utility>

// A deferred call of a function without arguments.
class CallVoid final : public CallBase {
public:
    explicit CallVoid(std::function<void()> function) : m_kFunction(std::move(function)) {}
    void CallFun() override {
        if (m_kFunction) {
            m_kFunction();
        }
    }

private:
    std::function<void()> m_kFunction;
};
