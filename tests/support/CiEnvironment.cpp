/*
 * Reads CI on every call; an unset variable gives empty text, so false.
 */
#include "support/CiEnvironment.h"

#include <QString>
#include <QtGlobal>

bool UnderCi()
{
    return qEnvironmentVariable("CI").toLower() == QLatin1String("true");
}
