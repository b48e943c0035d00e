// The checks behind the fuzz targets, callable from a libFuzzer entry point and from the replay
// test alike. Each returns an empty text when the code under test agrees with the model, and
// otherwise a description of the first disagreement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tf::fuzz {

// ParseNumberText, TryParseNumberText and FormatNumberText against NumberTextModel.h.
std::string CheckNumberText(std::string_view text);

// The bytes as input lines: split at every LF, so n LFs give n + 1 lines; no bytes give none.
std::vector<std::string> SplitFuzzLines(std::string_view data);

// RunTransform over those lines on a real File.dat against TransformModel.h.
std::string CheckTransform(std::string_view data);

// ParseFormDescription on arbitrary bytes: it refuses them with EFormError and its reason, or
// gives a form whose every component has a name and whose buddies and tab stops name
// components; nothing else may come out of it.
std::string CheckFormDescription(std::string_view xml);

}  // namespace tf::fuzz
