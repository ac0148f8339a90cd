// The windows' font on a computer whose only fonts are the certificate's:
// its own test program, since the font database is read once, when the
// application starts.
#include "app/DesktopProgram.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(InterfaceFont, IsProportionalWhereTheDesktopsDefaultIsMonospace)
{
    ASSERT_EQ(qApp, nullptr) << "the font database must be read under the minimal installation";
    qputenv("FONTCONFIG_FILE", GANANCIAS_MINIMAL_FONTS_CONF);
    static int argc = 1;
    static char name[] = "interface_font_test";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);

    // The computer as the fault was seen on: Liberation only, and the
    // default family a monospace one.
    ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")))
        << "fonts-liberation is not installed in /usr/share/fonts/truetype/liberation";
    ASSERT_TRUE(QFontInfo(QApplication::font()).fixedPitch())
        << "the fixture no longer makes the default font monospace: "
        << QFontInfo(QApplication::font()).family().toStdString();

    PrepareDesktopApplication(application);

    const QFontInfo font(QApplication::font());
    EXPECT_FALSE(font.fixedPitch()) << font.family().toStdString();
    EXPECT_EQ(font.family().toStdString(), "Liberation Sans");
    // A window made afterwards (a status-bar panel, a menu) draws in it.
    QLabel panel(QStringLiteral("Empresa: "));
    EXPECT_FALSE(QFontInfo(panel.font()).fixedPitch()) << QFontInfo(panel.font()).family().toStdString();
    // The platform's size is kept: only the family changes.
    EXPECT_GT(QApplication::font().pointSizeF(), 0);
}

} // namespace
