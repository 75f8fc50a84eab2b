#pragma once
// Readable names for the cases of parameterised tests, so that a test's name
// says which case it runs, not only its index. As the generator of
// INSTANTIATE_TEST_SUITE_P: NamedBy<&Case::what>{} where the texts differ in
// their letters and digits, NumberedBy<&Case::dos_path>{} where they may not
// (a<b and a|b). A case type also needs a PrintTo, or gtest shows its bytes.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace tarno::testing {

// Letters and digits kept, every other run of characters one underscore;
// "empty" when nothing is left.
inline std::string case_name(std::string_view text) {
    std::string name;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "empty" : name;
}

template <auto member>
struct NamedBy {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return case_name(info.param.*member);
    }
};

// The case's number in its table (from 1), then its text.
template <auto member>
struct NumberedBy {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::to_string(info.index + 1) + "_" + case_name(info.param.*member);
    }
};

}  // namespace tarno::testing
