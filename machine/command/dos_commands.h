#pragma once
// The built-in commands of the interpreter. Each reports its own failures on
// the context's output with the message DOS gives.

#include "machine/command/command_line.h"
#include "machine/command/command_support.h"

namespace tarno::machine {

// COPY source [target] [/A /B /V /Y /-Y]: one file, or the files of a pattern or
// a directory into a directory or onto a target pattern; each one atomically.
void copy_command(const CommandLine& line, const CommandContext& context);
// DEL / ERASE name: a file, or the files of a pattern.
void delete_command(const CommandLine& line, const CommandContext& context);
// REN / RENAME old new: new is a name (or pattern) in old's directory.
void rename_command(const CommandLine& line, const CommandContext& context);
// SET: lists the environment. SET name=value changes only the environment of
// this one /C run, which ends with it, so it has no lasting effect.
void set_command(const CommandLine& line, const CommandContext& context);
// TREE [d:]: the listing of every directory of the drive, one "Path: \DIR"
// line each, depth first in name order; "Bad command or file name" when the
// machine has no TREE.
void tree_command(const CommandLine& line, const CommandContext& context);

}  // namespace tarno::machine
