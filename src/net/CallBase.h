#pragma once

// One deferred call of a callback mission, run once when its link stands.
class CallBase {
public:
    virtual ~CallBase() = default;
    virtual void CallFun() = 0;
};
