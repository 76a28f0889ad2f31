#pragma once

#include "platform/descriptor.h"
#include "platform/output_file.h"

#include <string>
#include <string_view>
#include <vector>

// A file the user names that a program adds records to while its work goes on (a station's
// shift log): each record is on the disk before append returns, so a power cut loses at most
// the one being written. It obeys the rules of every output the user names (OutputFile): only
// a regular file or a new name, never through a link, onto a device, a FIFO, a socket, a
// folder or one of the files the run reads, made with the permissions the umask leaves. A file
// that stands there already is added to: a shift goes on in the log it began.
class AppendedFile {
public:
    // Raises OutputFile::Refused.
    AppendedFile(const std::string& path, const std::vector<OutputFile::Input>& inputs);

    // Adds a record, a line, at the file's end (on a line of its own after a line an earlier
    // run left cut) and waits until the disk holds it. Raises std::system_error naming the path.
    void append(std::string_view bytes);

private:
    std::string path_;
    Descriptor fd_;
    bool cut_line_ = false; // the file ends in the middle of a line
};

// The system's side. Opens path for adding at its end, making it when nothing stands there,
// never through a link; refuses (std::system_error) anything that is not a regular file.
Descriptor open_for_appending(const std::string& path);
// Waits until the disk holds what was written to fd; false with errno set when it does not.
bool sync_to_disk(int fd);
