#include "files/file_menu.h"

// Not built yet: filled in by its own change.
void FileMenu() {}
