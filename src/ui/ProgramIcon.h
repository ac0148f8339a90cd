#pragma once

#include <QIcon>

// The program's own icon for its windows and dialogs: a sheet of the form
// with the maker's colours, drawn rather than shipped.
QIcon ProgramIcon();
