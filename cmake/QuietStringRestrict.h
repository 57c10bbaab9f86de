// Included ahead of every C++ file when building with GCC 12 (see the top-level CMakeLists.txt).
//
// GCC 12 reports a false -Wrestrict inside libstdc++'s std::string when it inlines
// operator+(const char*, std::string&&) (an insert at 0, GCC bug 105651) or the assignment of a
// one-character literal (GCC bug 105329): it loses track of the length and warns that
// basic_string::_M_replace's memcpy "may overlap" by 2^63 bytes. The pragma covers the text of
// <string> only, so the warning stays on for the project's own code: a real overlapping copy in
// a project file is still reported.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#include <string>
#pragma GCC diagnostic pop
