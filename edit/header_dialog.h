// The document header dialogue: name, author, department, position and ten
// classification keys, read from the header lines at the cursor and written
// back above it.
#pragma once

void headerDialog();
