#pragma once

#include <string>
#include <vector>

// Reads a list of resource names, one a line ('#' comments), and expands
// shell-style braces: {a,b,c} alternatives and {1..9} number ranges, nested
// to any depth. Returns false with error set for an unbalanced brace.
bool readNameList(const std::string& path, std::vector<std::string>& names, std::string& error);
bool expandBraces(const std::string& pattern, std::vector<std::string>& out, std::string& error);
