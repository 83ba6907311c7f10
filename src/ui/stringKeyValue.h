#pragma once

#include <string>

// One (key, value) pair of a script: a property, a button binding.
struct stringKeyValue {
    std::string Key;
    std::string Value;
};
