/*
 * Checks two focus helpers on a window of four line edits with a label between the first two.
 * SafeSetFocus must refuse any control that cannot take the focus and leave the focus where it
 * was. FocusNextControl must move forward in tab order, skipping whatever cannot take the focus.
 * Before each test the fixture builds and activates a fresh window; each test then disables, hides
 * or changes the focus policy of some edits before acting.
 */
#include "ui/FocusNavigation.h"

#include "support/QtPrinters.h"
#include "support/WindowTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class FocusNavigationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureSpanishApplication(); }

    void SetUp() override
    {
        window.setObjectName(QStringLiteral("Window"));
        auto* layout = new QVBoxLayout(&window);
        // Tab order: E0, a label, E1, E2, E3.
        for (int i = 0; i < 4; ++i) {
            if (i == 1)
                layout->addWidget(new QLabel(QStringLiteral("Etiqueta"), &window));
            edits[i] = new QLineEdit(&window);
            edits[i]->setObjectName(QStringLiteral("E%1").arg(i));
            layout->addWidget(edits[i]);
        }
        window.show();
        window.activateWindow();
        // Focus changes are only checked once the window is active; if the wait fails, the test
        // ends here in SetUp.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    QLineEdit* edits[4] = {};
};

TEST_F(FocusNavigationTest, SafeSetFocusOnlyWhereTheFocusCanGo)
{
    edits[0]->setFocus();
    edits[1]->setEnabled(false);
    edits[2]->hide();
    edits[3]->setFocusPolicy(Qt::ClickFocus);
    // Edits 1 to 3 each fail for a different reason: disabled, hidden, and click-only focus
    // policy. After every refusal E0 must still hold the focus.
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(SafeSetFocus(edits[i])) << i;
        EXPECT_EQ(FocusedName(), QStringLiteral("E0"));
    }
    EXPECT_FALSE(SafeSetFocus(nullptr));
    // Giving E3 back a tab-capable policy shows that its earlier refusal came from the policy
    // alone.
    edits[3]->setFocusPolicy(Qt::StrongFocus);
    EXPECT_TRUE(SafeSetFocus(edits[3]));
    EXPECT_EQ(FocusedName(), QStringLiteral("E3"));
}

TEST_F(FocusNavigationTest, MovesToTheNextControlThatTakesTheFocus)
{
    edits[0]->setFocus();
    FocusNextControl(&window); // the label cannot take it: E1
    EXPECT_EQ(FocusedName(), QStringLiteral("E1"));
    edits[2]->setEnabled(false);
    FocusNextControl(&window);
    EXPECT_EQ(FocusedName(), QStringLiteral("E3"));
}

TEST_F(FocusNavigationTest, LastControlGoesNowhere)
{
    edits[3]->setFocus();
    FocusNextControl(&window);
    EXPECT_EQ(FocusedName(), QStringLiteral("E3"));
}

TEST_F(FocusNavigationTest, AfterAFailureTheSearchStartsAgainAtTheFirstControl)
{
    edits[2]->setFocus();
    edits[3]->setEnabled(false);
    // From E2 the only later control is disabled, so the search goes back to the start and lands
    // on E0. In the case above, E3 itself held the focus and nothing moved.
    FocusNextControl(&window);
    EXPECT_EQ(FocusedName(), QStringLiteral("E0"));
}

TEST_F(FocusNavigationTest, NothingElseFocusableLeavesTheFocusWhereItIs)
{
    edits[1]->setFocus();
    for (int i : {0, 2, 3})
        edits[i]->setEnabled(false);
    FocusNextControl(&window);
    EXPECT_EQ(FocusedName(), QStringLiteral("E1"));
}

} // namespace
