#include "core/ListOrder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ListOrder, NamesSortAsASpanishReaderExpects)
{
    QStringList names{
        QStringLiteral("VILLALBA, JUAN"),    QStringLiteral("ROJAS, EVA"),      QStringLiteral("RÍOS, LUIS"),
        QStringLiteral("ÁLVAREZ, ANA"),      QStringLiteral("NUÑEZ, ROSA"),     QStringLiteral("NUNEZ, PEDRO"),
        QStringLiteral("de la FUENTE, ANA"), QStringLiteral(" GALVAN, ROSA"),   QStringLiteral("ALVAREZ, ZOE"),
        QStringLiteral("Ñandubay, JOSE"),    QStringLiteral("O’BRIEN, EDUARDO")};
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
        {"0005A", "0001", "0005", true}, // the upper end holds what it begins
        {"0006", "0001", "0005", false},
        {" 0001", "0001", "0005", true}, // blanks around a code do not count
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
        // Ends typed without the accents of the names, or with accents the
        // names lack: the range is the stretch of the list the clerk sees.
        {"LÓPEZ, PEDRO", "ACOSTA", "LOPEZ", true},
        {"LOPEZA, JUAN", "ACOSTA", "LOPEZ", true},
        {"LOPEZ, ANA", "ACOSTA", "LÓPEZ", true},
        {"LOPEZZI, MARTA", "ACOSTA", "LÓPEZ", true},
        {"LUNA, ANA", "ACOSTA", "LÓPEZ", false},
        {"ÁLVAREZ, EDUARDO", "ALVAREZ", "ALVAREZ", true},
        {"ALVAREZ, EDUARDO", "ÁLVAREZ", "ÁLVAREZ", true},
        {"álvarez, eduardo", "ALVAREZ", "ALVAREZ", true},
        {"BENÍTEZ, ANA", "ALVAREZ", "BENITEZ", true},
        {"BENÍTEZ, ZOE", "ALVAREZ", "BENITEZ", true},
        {"BENITEZA, LUIS", "ALVAREZ", "BENITEZ", true},
        {"BERMÚDEZ, LUIS", "ALVAREZ", "BENITEZ", false},
        {"AGÜERO, JOSE", "AGUERO", "AGUERO", true},
        {"ÁBALOS, RITA", "ALVAREZ", "BENITEZ", false},
        // Ñ is a letter of its own, between N and O, with or without accents
        // around it.
        {"NUÑEZ, ROSA", "NUNEZ", "NUNEZ", false},
        {"NUNEZ, PEDRO", "NUÑEZ", "NUÑEZ", false},
        {"NUÑEZ, ROSA", "NUÑEZ", "NUÑEZ", true},
        {"NÚÑEZ, ROSA", "NUÑEZ", "NUÑEZ", true},
        {"NUÑEZ, ROSA", "NUNEZ", "NUZ", true},
        {"ÑANDÚ, EVA", "NZ", "OA", true},
        {"ÑANDÚ, EVA", "NA", "NZ", false},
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
                      QStringLiteral("VILLALBA"),         QStringLiteral("alvarez"),      QStringLiteral("ALVAREZ"),
                      QStringLiteral("ZÚÑIGA"),           QStringLiteral("zuñiga")};
    QStringList sorted = names;
    SortListTexts(sorted);
    const QList<qsizetype> selected = RangeInListOrder(names, sorted.first(), sorted.last());
    ASSERT_EQ(selected.size(), names.size());
    QStringList inOrder;
    for (qsizetype index : selected)
        inOrder << names.at(index);
    EXPECT_EQ(inOrder, sorted);
}

// Names equal but for letter case are ordered by their codes, not by the
// order the engine returned them in; so are equal codes and names read in
// any order.
TEST(ListOrder, EqualNamesAreOrderedByCode)
{
    const QStringList names{QStringLiteral("alvarez, ana"), QStringLiteral("BENITEZ"), QStringLiteral("ALVAREZ, ANA"),
                            QStringLiteral("Alvarez, Ana"), QStringLiteral("ÁLVAREZ, ANA")};
    const QStringList codes{QStringLiteral("0009"), QStringLiteral("0001"), QStringLiteral("0030"),
                            QStringLiteral("0002"), QStringLiteral("0004")};
    // Every order the rows may come in gives one order.
    QList<qsizetype> permutation{0, 1, 2, 3, 4};
    QStringList first;
    do {
        QStringList permutedNames;
        QStringList permutedCodes;
        for (qsizetype index : permutation) {
            permutedNames << names.at(index);
            permutedCodes << codes.at(index);
        }
        QStringList ordered;
        for (qsizetype index : RangeInListOrder(permutedNames, QStringLiteral("A"), QStringLiteral("Z"), permutedCodes))
            ordered << permutedCodes.at(index);
        EXPECT_EQ(ordered, (QStringList{QStringLiteral("0002"), QStringLiteral("0009"), QStringLiteral("0030"),
                                        QStringLiteral("0004"), QStringLiteral("0001")}))
            << permutedNames.join(QStringLiteral(" | ")).toStdString();
    } while (std::next_permutation(permutation.begin(), permutation.end()));
}

} // namespace
