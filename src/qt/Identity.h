#pragma once

// Qt only: the program's name, version and icon as the desktop knows them.
void applyIdentity();
