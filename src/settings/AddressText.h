// Text forms of IPv4 and MAC addresses. Every address the page shows or
// takes as text goes through these helpers, so that all lists, labels and
// messages write addresses the same way. Free of window code, so it also
// compiles natively.
#pragma once

#include <cstdint>
#include <string>

// An IPv4 address is a 32-bit value in network byte order: its first octet
// is the first byte in memory. A MAC address is 6 bytes, first byte first.
constexpr size_t kMacAddressBytes = 6;
constexpr uint32_t kInvalidIpAddress = 0xFFFFFFFF;  // what a text that is no address parses to

// "192.168.1.1": the four bytes in memory order as unpadded decimals.
std::wstring FormatIpAddress(uint32_t address);

// Converts the text to the thread's ANSI code page and hands it to the
// sockets interface's dotted-address conversion; its result is stored
// unchanged, so any text that is no address stores kInvalidIpAddress (as
// does "255.255.255.255"). The conversion is lenient: "1.2.3" and
// "0x7f.0.0.1" are addresses, and characters after a space are ignored.
// A null text stores kInvalidIpAddress. Returns true, or false without
// storing when address is null.
bool ParseIpAddress(const wchar_t* text, uint32_t* address);

// "00-1A-2B-3C-4D-5E": two upper-case hexadecimal digits a byte, joined by "-".
std::wstring FormatMacAddress(const uint8_t mac[kMacAddressBytes]);

// Reads six hexadecimal numbers separated by "-" in the manner of the
// scanf format "%x-%x-%x-%x-%x-%x": before each number white space is
// skipped, then an optional sign and an optional "0x" prefix; a number is
// taken modulo 2^32 and its low 8 bits are stored. Succeeds only when all
// six numbers are read; what follows the sixth is not examined. Null text
// or null output, or fewer than six numbers, return false and store nothing.
bool ParseMacAddress(const wchar_t* text, uint8_t mac[kMacAddressBytes]);

// Whether b begins with a's characters up to and including a's last ".",
// compared byte for byte: for a computer's address a, whether b lies in
// the same network of three octets. False when either is null or a has no ".".
bool SharesAddressPrefix(const char* a, const char* b);
