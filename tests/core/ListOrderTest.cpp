#include "core/ListOrder.h"

#include <gtest/gtest.h>

namespace {

TEST(ListOrder, NamesSortAsASpanishReaderExpects)
{
    QStringList names{QStringLiteral("VILLALBA, JUAN"), QStringLiteral("ROJAS, EVA"), QStringLiteral("RÍOS, LUIS"),
                      QStringLiteral("ÁLVAREZ, ANA"),   QStringLiteral("NUÑEZ, ROSA"), QStringLiteral("NUNEZ, PEDRO"),
                      QStringLiteral("de la FUENTE, ANA"), QStringLiteral(" GALVAN, ROSA"), QStringLiteral("ALVAREZ, ZOE"),
                      QStringLiteral("Ñandubay, JOSE"), QStringLiteral("O’BRIEN, EDUARDO")};
    SortListTexts(names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("ÁLVAREZ, ANA"), QStringLiteral("ALVAREZ, ZOE"),
                                  QStringLiteral("de la FUENTE, ANA"), QStringLiteral(" GALVAN, ROSA"),
                                  QStringLiteral("NUNEZ, PEDRO"), QStringLiteral("NUÑEZ, ROSA"),
                                  QStringLiteral("Ñandubay, JOSE"), QStringLiteral("O’BRIEN, EDUARDO"),
                                  QStringLiteral("RÍOS, LUIS"), QStringLiteral("ROJAS, EVA"),
                                  QStringLiteral("VILLALBA, JUAN")}));
}

TEST(ListOrder, RangesHoldWhatStandsBetweenTheirEnds)
{
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        bool in;
    };
    const Case cases[] = {
        {"0005A", "0001", "0005", true},          // the upper end holds what it begins
        {"0006", "0001", "0005", false},
        {" 0001", "0001", "0005", true},          // blanks around a code do not count
        {"LOPEZZI, MARTA", "ACOSTA", "LOPEZ", true},
        {"LOPEZ, ANA", "LOPEZ, ANA", "LOPEZ, ANA", true},
        {"lopez, ana", "LOPEZ, ANA", "LOPEZ, ANA", true}, // letter case ignored
        {"ÁLVAREZ, ANA", "ALVAREZ", "BENITEZ", true},
        {"ÁLVAREZ, ANA", "BENITEZ", "VILLALBA", false},
        {"RÍOS, LUIS", "RIOS", "ROJAS", true},
        {"ROJAS, EVA", "RÍOS", "ROJAS", true},
        {"O'BRIEN, EDUARDO", "O’BRIEN, EDUARDO", "O’BRIEN, EDUARDO", true}, // either apostrophe
        {"O’BRIEN, EDUARDO", "O'BRIEN, EDUARDO", "O'BRIEN, EDUARDO", true},
        {"OBRIEN, EDUARDO", "O'BRIEN, EDUARDO", "O'BRIEN, EDUARDO", false},
        {"ZAPATA, LUIS", "X' OR '1'='1", "X' OR '1'='1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InListRange(QString::fromUtf8(c.text), QString::fromUtf8(c.from), QString::fromUtf8(c.to)), c.in)
            << c.text << " in " << c.from << " .. " << c.to;
}

TEST(ListOrder, TheEndsOfTheSortedListHoldEveryItem)
{
    // The dialog's default range is the first and the last item of its
    // sorted list: every employee listed must be in it.
    QStringList names{QStringLiteral("de la FUENTE ANA"), QStringLiteral(" GALVAN ROSA"), QStringLiteral("ÁLVAREZ"),
                      QStringLiteral("VILLALBA"), QStringLiteral("alvarez"), QStringLiteral("ALVAREZ"),
                      QStringLiteral("ZÚÑIGA"), QStringLiteral("zuñiga")};
    QStringList sorted = names;
    SortListTexts(sorted);
    const QList<qsizetype> selected = RangeInListOrder(names, sorted.first(), sorted.last());
    ASSERT_EQ(selected.size(), names.size());
    QStringList inOrder;
    for (qsizetype index : selected)
        inOrder << names.at(index);
    EXPECT_EQ(inOrder, sorted);
}

} // namespace
