#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// Why a run, an examination or a refusal failed, told apart from others that show the same
// text. Each has one word, the one users and scripts see: brevolt-update's lines and reports,
// its JSON and the doctor's (docs/brevolt-update.md lists them). Here because a port's open
// failures are told apart with the system's errors, below every program.
enum class Cause {
    none, // nothing failed: no word
    port_missing,
    permission,
    port_busy,
    not_a_serial_port,
    port_error,
    no_answer,
    late_answer,
    bad_answer,
    protected_memory,
    block_refused,
    port_lost,
    mismatch,
    file_unusable,
    no_image,
    stale_image,
    usage,
    interrupted,
};

// Every cause with its word, in the enumeration's order; none's word is empty.
struct CauseWord {
    Cause cause;
    std::string_view word;
};
inline constexpr std::array<CauseWord, 18> cause_table{{
    {Cause::none, ""},
    {Cause::port_missing, "port-missing"},
    {Cause::permission, "permission"},
    {Cause::port_busy, "port-busy"},
    {Cause::not_a_serial_port, "not-a-serial-port"},
    {Cause::port_error, "port-error"},
    {Cause::no_answer, "no-answer"},
    {Cause::late_answer, "late-answer"},
    {Cause::bad_answer, "bad-answer"},
    {Cause::protected_memory, "protected"},
    {Cause::block_refused, "block-refused"},
    {Cause::port_lost, "port-lost"},
    {Cause::mismatch, "mismatch"},
    {Cause::file_unusable, "file-unusable"},
    {Cause::no_image, "no-image"},
    {Cause::stale_image, "stale-image"},
    {Cause::usage, "usage"},
    {Cause::interrupted, "interrupted"},
}};

constexpr bool in_enumeration_order()
{
    for (std::size_t i = 0; i < cause_table.size(); ++i)
        if (cause_table[i].cause != static_cast<Cause>(i))
            return false;
    return cause_table.back().cause == Cause::interrupted;
}
static_assert(in_enumeration_order(), "a row for every cause, in the enumeration's order");

constexpr std::string_view cause_word(Cause cause) { return cause_table[static_cast<std::size_t>(cause)].word; }
