// The File command: the Files pop-up, the listing of circuit files and the
// name entry for Save and Load.
#pragma once

// Called by the command loop for the key F.
void FileMenu();
