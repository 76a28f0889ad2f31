/*
 * Draws each character of the result separately from the system's random device.
 */
#include "platform/random_name.h"

#include <random>

std::string random_letters(int count)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    // sizeof counts the closing NUL, so sizeof letters - 2 is the index of the last digit.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof letters - 2);
    std::string text;
    for (int i = 0; i < count; ++i)
        text += letters[letter(source)];
    return text;
}
