#pragma once

#include "project/bank_image_unpack.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// Said whenever a project is written from an image: the image carries no mnemonics.
inline constexpr const char* No_Mnemonics_Note = "the image holds no mnemonics: the rows have empty ones";

// The folder a new project was to be written into exists: it was there before, or it appeared
// while the project was being made. Nothing was written into it. what() is "DIR: already exists".
class ProjectFolderExists : public std::runtime_error {
public:
    explicit ProjectFolderExists(const std::string& dir) : std::runtime_error(dir + ": already exists") {}
};

// Why a project made from an image cannot be written at dir, as the end of a sentence that
// starts with dir: "already exists (--force writes into it)" when something stands there and
// force is not given; when force is, why the folder may not be written into
// (project_write_problem: a link, no folder, a bin that is a link); or the system's reason when
// the place cannot be looked at (a name longer than the file system takes, a folder that may
// not be entered). Nothing when it can be written.
std::optional<std::string> project_place_problem(const std::string& dir, bool force);

// Writes a project made from an image: the three project files, and the image itself as
// bin/bank.bin.
// A folder that does not exist appears whole or not at all: the project is made in a hidden
// folder beside it (".NAME.partial-XXXXXX" in the same parent, NAME cut to fit the file
// system's 255 bytes a name, so on the same file system,
// where the tool never lists it) and put in place in one step, which never replaces or merges
// with a folder that appeared meanwhile (ProjectFolderExists then). Missing parent folders are
// made first. Any failure removes the hidden folder; only a process killed on the way leaves it.
// An existing folder raises ProjectFolderExists, unless force is given: then each file in it is
// replaced in turn, atomically, and its other files stay; a folder, or a bin in it, that is a
// link raises ProjectWriteRefused before anything is written.
// A project whose tables the tool could not read back (unpacked_project_unreadable) raises
// std::runtime_error naming dir before anything is written.
// Returns what was written, a line for each file, once all is written; each names its file
// with the path as given, which may hold any character a name can (a line break too): escape
// it for a terminal. Raises std::system_error (or std::filesystem::filesystem_error) naming what
// could not be written.
// before_placing, when given, runs once the new folder is complete, just before it is put in
// place: tests make the folder appear there.
std::vector<std::string> write_project_folder(const std::string& dir, const UnpackedProject& project,
                                              std::span<const std::uint8_t> image, bool force,
                                              const std::function<void()>& before_placing = {});
// What the project shows differently from the image it was made from, one line each: its empty
// mnemonics, and the project's own notes. The programs say them on standard error.
std::vector<std::string> unpacked_project_notes(const UnpackedProject& project);

// The same for an image held as the bytes of a string.
std::vector<std::string> write_project_folder(const std::string& dir, const UnpackedProject& project,
                                              const std::string& image, bool force,
                                              const std::function<void()>& before_placing = {});
