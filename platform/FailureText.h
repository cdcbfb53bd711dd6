#pragma once

#include <QString>

#include <exception>

// What a failure the program did not expect is called in its message box: a Japanese
// description by the kind of failure, never the library's own English text.
namespace FailureText {

QString describe(const std::exception& failure);

} // namespace FailureText
