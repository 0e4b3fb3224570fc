#pragma once

// Whether this process can show windows: on Linux a display server is named in the
// environment, or a Qt platform (offscreen, for instance) is chosen explicitly.
bool hasDisplay();
