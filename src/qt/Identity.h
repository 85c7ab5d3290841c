#pragma once

// The program's name, version and icon as the application and the desktop know them.
void applyIdentity();
