// Names for the rows of a parameterised table test: GoogleTest allows letters, digits and
// underscores, and the tables name their rows with dashes.
#pragma once

#include <gtest/gtest.h>

#include <string>

template <typename Row>
std::string row_name(const ::testing::TestParamInfo<Row>& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        if (ch == '-') ch = '_';
    }
    return name;
}
