#pragma once

// The error numbers that the program's failure messages show ("エラー Code:", "エラーコード："),
// one list for every message that counts its failures the same way.
namespace ErrorNumbers {

inline constexpr int OutOfMemory = 7;
inline constexpr int InternalError = 51;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIoError = 57;
inline constexpr int InputPastEndOfFile = 62;
inline constexpr int FileAccessError = 75;
inline constexpr int InvalidPropertyValue = 380;
inline constexpr int InvalidPicture = 481;

} // namespace ErrorNumbers
