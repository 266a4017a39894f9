// SPDX-License-Identifier: MIT
// The one writer of every output Korvane makes at a user's request (the
// screenshot, the text screen, the transcript, the events, the key record,
// and the jobs' outputs). It never removes or replaces anything but a
// regular file it may write, in the manner of Save:
//
// - "-" is standard output, written in place.
// - A device, a FIFO (or a link to one) is opened and written in place:
//   nothing is created, removed or emptied.
// - A new name, or an existing regular file that someone may write (through
//   a link, the regular file it names; the link stays), is written as a new
//   file beside it that takes its place by one rename, with the old file's
//   permission bits.
// - Anything else (a folder, a socket, a write-protected file, a dangling
//   link) is refused.
//
// On failure the function gives false and a one-line reason, and what stood
// at the path is still there as it was.
#pragma once

#include <string>
#include <string_view>

// Writes bytes to path as one whole output: a regular file is replaced only
// when every byte is written and flushed to the disk. False with *reason
// (such as "No space left on device", "it is a folder") when it could not
// be written; a new file made meanwhile is removed.
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string* reason);

// A streamed output (written as the session runs: the transcript, the
// events, the key record). To a regular file it is written as a new file
// beside the target that takes the target's place as soon as the stream
// opens, and every write goes straight to it: a session killed at any
// moment leaves at the path all it had written until then, never a
// hidden file. The file that stood there before is replaced at the open;
// when the open fails it is still there as it was.
struct OutputStream;

// Opens the stream to path by the rules above. nullptr with *reason when it
// cannot be opened.
OutputStream* OpenOutputStream(const std::string& path, std::string* reason);

// Writes bytes to the stream. False once a write has failed; the stream
// then takes no more, and CloseOutputStream gives the reason.
bool WriteOutputStream(OutputStream* stream, std::string_view bytes);

// Whether the stream writes to standard output.
bool OutputStreamIsStandardOutput(const OutputStream* stream);

// Ends the stream (standard output is left open); the stream is freed.
// False with *reason when a write or the close failed. Harmless with
// nullptr (true). A stream is a record of a session, made again by running
// it again, and is not waited onto the disk: the system writes it back in
// its own time, as it does the output of any command.
bool CloseOutputStream(OutputStream* stream, std::string* reason);
