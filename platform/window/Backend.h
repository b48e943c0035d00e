// For the parts of the window layer written once: the chosen backend's definitions of the
// layer's Impl classes (the build names the backend's header in TF_WINDOW_BACKEND_HEADER), and
// the few functions every backend provides to them. Only platform/window's sources include it.
#pragma once

#include <string>
#include <string_view>

#include TF_WINDOW_BACKEND_HEADER

namespace tf {

// The screen's density in pixels per inch; 0 or less when the system does not say.
int SystemPixelsPerInch();

// The bytes of the stored form description `name` ("Unit1") as the program carries it; raises
// EFormError when the program has none.
std::string StoredFormDescription(std::string_view name);

}  // namespace tf
