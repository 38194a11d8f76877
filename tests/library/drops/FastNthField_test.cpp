// The delimited field list: what each operation leaves, as a table of small texts, and the
// numbers outside a field range refused before anything changes.
#include "core/Exceptions.h"
#include "library/drops/FastNthField.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

// Checks FastNthField against tables of small texts: a row fills a list, applies one operation,
// and FieldsOf reads the result back through CountFields and NthField, whose numbers start at 1.
// After an edit the first test also compares the other ways of reading the list, so that the text
// and the index of field positions cannot drift apart unnoticed. The later tests cover the default
// separator, ranges of fields, numbers out of range and the index handed to a receiver.
Fields FieldsOf(const FastNthField& list) {
    Fields fields;
    for (qsizetype i = 1; i <= list.CountFields(); ++i)
        fields.push_back(list.NthField(i).toStdString());
    return fields;
}

// One row: the list is built from text and separator, edit changes it in place, and expected is
// the whole list afterwards. Rows that test only the splitting use an edit that does nothing.
struct Edit {
    const char* what;
    QByteArray text;
    QByteArray separator;
    std::function<void(FastNthField&)> edit;
    Fields expected;
};

TEST(FastNthField, EachOperationLeavesTheFieldsOfItsRow) {
    const auto none = [](FastNthField&) {};
    // Removing the last remaining field leaves one empty field, not zero fields. On an empty list,
    // AppendField("x") fills that empty field, while InsertAfter(1, "x") and AppendField("") add a
    // second one. A separator inside new text is treated in two ways: ReplaceField splits at it,
    // AppendField keeps it within the field. In "aaa" with separator "aa", the match takes bytes 0
    // and 1 and the search goes on at byte 2, which leaves "" and "a".
    const Edit edits[] = {
        {"an empty text is one empty field", "", "\n", none, {""}},
        {"a text ending in the separator ends with an empty field", "a\nb\n", "\n", none, {"a", "b", ""}},
        {"a separator first gives an empty first field", "\na", "\n", none, {"", "a"}},
        {"two separators in a row give an empty field", "a\n\nb", "\n", none, {"a", "", "b"}},
        {"a carriage return stays in its line", "a\r\nb", "\n", none, {"a\r", "b"}},
        {"occurrences do not overlap", "aaa", "aa", none, {"", "a"}},
        {"a separator of several bytes", "x::y::::z", "::", none, {"x", "y", "", "z"}},
        {"an empty separator divides nothing", "a b", "", none, {"a b"}},
        {"InsertAfter 0 puts the field first",
         "a\nb",
         "\n",
         [](FastNthField& l) { l.InsertAfter(0, "x"); },
         {"x", "a", "b"}},
        {"InsertAfter n puts the field last",
         "a\nb",
         "\n",
         [](FastNthField& l) { l.InsertAfter(2, "x"); },
         {"a", "b", "x"}},
        {"InsertAfter between two fields",
         "a\nb",
         "\n",
         [](FastNthField& l) { l.InsertAfter(1, "x"); },
         {"a", "x", "b"}},
        {"InsertAfter 1 on an empty list",
         "",
         "\n",
         [](FastNthField& l) { l.InsertAfter(1, "x"); },
         {"", "x"}},
        {"AppendField on an empty list", "", "\n", [](FastNthField& l) { l.AppendField("x"); }, {"x"}},
        {"AppendField after fields",
         "a\nb",
         "\n",
         [](FastNthField& l) { l.AppendField("x"); },
         {"a", "b", "x"}},
        {"AppendField of nothing on an empty list gives two empty fields",
         "",
         "\n",
         [](FastNthField& l) { l.AppendField(""); },
         {"", ""}},
        {"an appended field holding the separator stays one field",
         "a",
         "\n",
         [](FastNthField& l) { l.AppendField("b\nc"); },
         {"a", "b\nc"}},
        {"DeleteField of the only field", "a", "\n", [](FastNthField& l) { l.DeleteField(1); }, {""}},
        {"DeleteField in the middle", "a\nb\nc", "\n", [](FastNthField& l) { l.DeleteField(2); }, {"a", "c"}},
        {"DeleteField of the last", "a\nb\nc", "\n", [](FastNthField& l) { l.DeleteField(3); }, {"a", "b"}},
        {"DeleteField of the first", "a\nb\nc", "\n", [](FastNthField& l) { l.DeleteField(1); }, {"b", "c"}},
        {"DeleteMultiFields up to the last",
         "a\nb\nc",
         "\n",
         [](FastNthField& l) { l.DeleteMultiFields(2, 3); },
         {"a"}},
        {"DeleteMultiFields of all",
         "a\nb\nc",
         "\n",
         [](FastNthField& l) { l.DeleteMultiFields(1, 3); },
         {""}},
        {"DeleteMultiFields from the first",
         "a\nb\nc",
         "\n",
         [](FastNthField& l) { l.DeleteMultiFields(1, 2); },
         {"c"}},
        {"MergeFields makes one field",
         "a\nb\nc",
         "\n",
         [](FastNthField& l) { l.MergeFields(1, 2); },
         {"a\nb", "c"}},
        {"Fill after MergeFields splits again",
         "a\nb\nc",
         "\n",
         [](FastNthField& l) {
             // The separator stays in the text as part of the merged field, "a\nb"; only the
             // division there is gone.
             l.MergeFields(1, 2);
             // Fill divides the new text afresh by the list's separator, so nothing of the merge
             // remains.
             l.Fill("a\nb\nc");
         },
         {"a", "b", "c"}},
        {"MergeFields with b <= a changes nothing",
         "a\nb",
         "\n",
         [](FastNthField& l) { l.MergeFields(2, 2); },
         {"a", "b"}},
        {"InsertEmpty 3 after the first",
         "a\nb",
         "\n",
         [](FastNthField& l) { l.InsertEmpty(1, 3); },
         {"a", "", "", "", "b"}},
        {"InsertEmpty 0 changes nothing",
         "a\nb",
         "\n",
         [](FastNthField& l) { l.InsertEmpty(1, 0); },
         {"a", "b"}},
        {"ReplaceField", "a\nb\nc", "\n", [](FastNthField& l) { l.ReplaceField(2, "x"); }, {"a", "x", "c"}},
        {"ReplaceField with a separator splits the field",
         "a\nb",
         "\n",
         [](FastNthField& l) { l.ReplaceField(1, "x\ny"); },
         {"x", "y", "b"}},
        {"ReplaceMultiFields",
         "a\nb\nc\nd",
         "\n",
         [](FastNthField& l) { l.ReplaceMultiFields(2, 3, "x"); },
         {"a", "x", "d"}},
        {"KeepMultiFields", "a\nb\nc\nd", "\n", [](FastNthField& l) { l.KeepMultiFields(2, 3); }, {"b", "c"}},
        {"IndexBy another separator", "a b\nc", "\n", [](FastNthField& l) { l.IndexBy(" "); }, {"a", "b\nc"}},
        {"Empty", "a\nb", "\n", [](FastNthField& l) { l.Empty(); }, {""}},
        {"two-byte separators stay whole: DeleteField",
         "a::b::c",
         "::",
         [](FastNthField& l) { l.DeleteField(2); },
         {"a", "c"}},
        {"two-byte separators stay whole: InsertAfter",
         "a::b",
         "::",
         [](FastNthField& l) { l.InsertAfter(1, "x"); },
         {"a", "x", "b"}},
        {"two-byte separators stay whole: InsertEmpty",
         "a::b",
         "::",
         [](FastNthField& l) { l.InsertEmpty(0, 2); },
         {"", "", "a", "b"}},
        {"two-byte separators stay whole: DeleteMultiFields",
         "a::b::c",
         "::",
         [](FastNthField& l) { l.DeleteMultiFields(2, 3); },
         {"a"}},
    };
    for (const Edit& row : edits) {
        SCOPED_TRACE(row.what);
        // A list of its own for each row, so no row depends on the one before it.
        FastNthField list(row.text, row.separator);
        row.edit(list);
        EXPECT_EQ(FieldsOf(list), row.expected);
        EXPECT_EQ(list.CountFields(), qsizetype(row.expected.size()));
        qsizetype bytes = 0;
        std::vector<QByteArray> split;
        list.Split(split);
        // Stops here on a mismatch, because the loop below uses one index for both vectors.
        ASSERT_EQ(split.size(), row.expected.size());
        for (size_t i = 0; i < split.size(); ++i) {
            EXPECT_EQ(split[i].toStdString(), row.expected[i]);
            // Split fills a vector counted from 0, while the list counts its fields from 1.
            EXPECT_EQ(list.LenBField(qsizetype(i + 1)), qsizetype(row.expected[i].size()));
            bytes += split[i].size();
        }
        // The range from the first to the last field is the whole text with its separators, so its
        // size must equal LenB.
        EXPECT_EQ(list.MultiNthFields(1, list.CountFields()).size(), list.LenB());
        // LenB counts the separators too: "a\nb\nc" has 5 bytes, of which the fields make 3. With
        // a single field the two are equal, hence "at least".
        EXPECT_GE(list.LenB(), bytes);
    }
}

// Also shows that Fill keeps the separator the list already has, here the default space.
TEST(FastNthField, TheConstructorWithoutTextGivesOneEmptyFieldSeparatedBySpaces) {
    FastNthField list;
    EXPECT_EQ(FieldsOf(list), Fields{""});
    list.Fill("a b");
    // The outer parentheses keep the macro from taking the comma inside the braces as the end of
    // an argument.
    EXPECT_EQ(FieldsOf(list), (Fields{"a", "b"}));
}

TEST(FastNthField, MultiNthFieldsKeepsTheSeparatorsBetweenAndNothingAfter) {
    // The trailing line feed makes four fields, the last one empty. The range 3 to 4 is therefore
    // "c\n": that line feed lies between fields 3 and 4, whereas the range 1 to 2 drops the one
    // after "b".
    const FastNthField list("a\nb\nc\n", "\n");
    EXPECT_EQ(list.MultiNthFields(1, 2), "a\nb");
    EXPECT_EQ(list.MultiNthFields(2, 2), list.NthField(2));
    EXPECT_EQ(list.MultiNthFields(3, 4), "c\n");
}

// Unlike NthField, which raises for a number out of range, this may be asked about 0, negative
// numbers or numbers past the last field, so it can serve as the check before a read.
TEST(FastNthField, ExistsFieldAnswersForAnyNumber) {
    const FastNthField list("a\nb", "\n");
    EXPECT_FALSE(list.ExistsField(0));
    EXPECT_TRUE(list.ExistsField(1));
    EXPECT_TRUE(list.ExistsField(2));
    EXPECT_FALSE(list.ExistsField(3));
    EXPECT_FALSE(list.ExistsField(-1));
}

TEST(FastNthField, ANumberOutsideItsRangeRaisesAndChangesNothing) {
    // The numbers suit a list of three fields. Reading, replacing and deleting take 1 to 3;
    // InsertAfter also takes 0, for a place before the first field, so its refused numbers are -1
    // and 4. Ranges need a no greater than b and both within 1 to 3. MergeFields is looser about
    // order, as the table above shows: with b equal to a it does nothing.
    const std::pair<const char*, std::function<void(FastNthField&)>> refused[] = {
        {"NthField 0", [](FastNthField& l) { l.NthField(0); }},
        {"NthField n + 1", [](FastNthField& l) { l.NthField(4); }},
        {"NthField far below", [](FastNthField& l) { l.NthField(-1000000); }},
        {"LenBField n + 1", [](FastNthField& l) { l.LenBField(4); }},
        {"ReplaceField 0", [](FastNthField& l) { l.ReplaceField(0, "x"); }},
        {"DeleteField n + 1", [](FastNthField& l) { l.DeleteField(4); }},
        {"InsertAfter -1", [](FastNthField& l) { l.InsertAfter(-1, "x"); }},
        {"InsertAfter n + 1", [](FastNthField& l) { l.InsertAfter(4, "x"); }},
        {"InsertEmpty n + 1", [](FastNthField& l) { l.InsertEmpty(4, 2); }},
        {"MultiNthFields b > n", [](FastNthField& l) { l.MultiNthFields(2, 4); }},
        {"MultiNthFields a > b", [](FastNthField& l) { l.MultiNthFields(3, 2); }},
        {"KeepMultiFields 0", [](FastNthField& l) { l.KeepMultiFields(0, 2); }},
        {"DeleteMultiFields b > n", [](FastNthField& l) { l.DeleteMultiFields(1, 4); }},
        {"ReplaceMultiFields a > b", [](FastNthField& l) { l.ReplaceMultiFields(2, 1, "x"); }},
        {"MergeFields from 0", [](FastNthField& l) { l.MergeFields(0, 2); }},
        {"MergeFields past n", [](FastNthField& l) { l.MergeFields(2, 4); }},
    };
    for (const auto& [what, operation] : refused) {
        SCOPED_TRACE(what);
        // Built anew for each row, so that a change made by one operation cannot be blamed on the
        // next.
        FastNthField list("a\nb\nc", "\n");
        EXPECT_THROW(operation(list), OutOfBoundsException);
        EXPECT_EQ(FieldsOf(list), (Fields{"a", "b", "c"}));
        // Checked besides the fields, since bytes changed in the text might not show in them:
        // three letters and two line feeds make 5.
        EXPECT_EQ(list.LenB(), 5);
    }
}

TEST(FastNthField, PassArrayHandsOverTheIndex) {
    FastNthField list("ab\ncd", "\n");
    std::vector<qsizetype> passed;
    list.PassArray(); // no receiver: nothing happens
    // The receiver gets a reference, so the test copies the index to look at it after the call.
    list.ArrayPasser = [&passed](const std::vector<qsizetype>& index) { passed = index; };
    list.PassArray();
    // Entries are the byte offsets where fields start, counted from 0, and one more at the end:
    // the 5 bytes of the text plus 1 for the separator, as if one followed the last field. A
    // field's length is then the same sum throughout, next start minus own start minus separator:
    // 3 - 0 - 1 = 2 for "ab" and 6 - 3 - 1 = 2 for "cd".
    EXPECT_EQ(passed, (std::vector<qsizetype>{0, 3, 6}));
}

} // namespace
