// How the renderer sets the cursor's shape: xterm's DECSCUSR, or the Linux
// console's own sequence (which would show DECSCUSR's final byte as text).
#pragma once

void term_render_linux_cursor(bool on);
