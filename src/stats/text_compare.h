// The one text order of the program: letters a to z folded to upper case,
// then bytes compared as unsigned values. Names, tags, addresses and day
// keys are compared and sorted with it.
#pragma once

#include <string_view>

int fold_compare(std::string_view a, std::string_view b);
