#pragma once

#include <QString>

// Who runs the program, as the error log and the F.1357 lock name them.
// Both are at least two characters: "Desconocido" when the system does not
// tell.
QString ComputerName();
// The account the process runs under, as the system knows it (not what the
// environment claims).
QString NetworkUserName();
