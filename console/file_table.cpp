#include "console/file_table.h"

#include <stdexcept>

namespace tarno::console {

struct FileTable::OpenFile {};

FileTable::FileTable(machine::Drives& drives) : drives_(drives) {}
FileTable::~FileTable() = default;

void FileTable::open(std::string_view, int, FileMode) { throw std::logic_error("files not built yet"); }
std::string FileTable::read_item(int) { throw std::logic_error("files not built yet"); }
bool FileTable::at_end(int) { throw std::logic_error("files not built yet"); }
void FileTable::write_text(int, std::string_view, bool) { throw std::logic_error("files not built yet"); }
void FileTable::close(int) {}
void FileTable::close_all() {}
bool FileTable::is_open(int) const { return false; }

}  // namespace tarno::console
