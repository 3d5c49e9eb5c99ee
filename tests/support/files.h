// Files of the tests: reading one whole, and fresh folders for their output.
#pragma once

#include <string>

// The whole file as it is, or "" when it cannot be read.
std::string read_text(const std::string& path);

// A fresh empty folder under the build tree's test output.
std::string fresh_test_dir(const std::string& name);
