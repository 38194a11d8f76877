/*
 * Divides a byte text at a separator and stores the position of every boundary, so reads cut
 * straight from Text without searching. Edits that compose a new text hand it to Rewrite, which
 * scans it again, while AppendField and MergeFields adjust the index in place. Text, MySep, LenSep
 * and FieldOffset must agree, so a change to the text or the separator needs a rebuild or a
 * matching index change.
 */
#include "library/drops/FastNthField.h"

#include "core/Exceptions.h"

#include <algorithm>

FastNthField::FastNthField() : MySep(" ") {
    Empty();
}

FastNthField::FastNthField(const QByteArray& text, const QByteArray& separator) {
    FillBy(text, separator);
}

void FastNthField::IndexBy(const QByteArray& separator) {
    MySep = separator;
    InternalIndex();
}

void FastNthField::FillBy(const QByteArray& text, const QByteArray& separator) {
    Text = text;
    IndexBy(separator);
}

void FastNthField::Fill(const QByteArray& text) {
    Text = text;
    InternalIndex();
}

void FastNthField::Empty() {
    Text.clear();
    InternalIndex();
}

void FastNthField::InternalIndex() {
    LenSep = MySep.size();
    FieldOffset.clear();
    // A virtual separator in front of the text spares field 1 a special case. For "a::b" divided
    // by "::" the index is -1, 2, 5, so Start(1) = -1 + 2 - 1 = 0 and Start(2) = 2 + 2 - 1 = 3.
    FieldOffset.push_back(1 - LenSep);
    // An empty separator would be found at the same position again and again, and the loop would
    // not end.
    if (LenSep > 0) {
        for (qsizetype found = Text.indexOf(MySep); found >= 0; found = Text.indexOf(MySep, found + LenSep))
            FieldOffset.push_back(found + 1);
    }
    FieldOffset.push_back(Text.size() + 1);
}

// The new text is complete before Text is replaced, so callers may compose it from the old text
// and positions.
void FastNthField::Rewrite(QByteArray text) {
    Text = std::move(text);
    InternalIndex();
}

void FastNthField::CheckField(qsizetype a, const char* operation) const {
    if (!ExistsField(a))
        throw OutOfBoundsException(
            QStringLiteral("%1: no field %2 of %3").arg(QLatin1String(operation)).arg(a).arg(CountFields()));
}

// Gap 0 is valid: it lies in front of field 1.
void FastNthField::CheckGap(qsizetype a, const char* operation) const {
    if (a < 0 || a > CountFields())
        throw OutOfBoundsException(QStringLiteral("%1: no place after field %2 of %3")
                                       .arg(QLatin1String(operation))
                                       .arg(a)
                                       .arg(CountFields()));
}

void FastNthField::CheckRange(qsizetype a, qsizetype b, const char* operation) const {
    if (a < 1 || a > b || b > CountFields())
        throw OutOfBoundsException(QStringLiteral("%1: no fields %2 to %3 of %4")
                                       .arg(QLatin1String(operation))
                                       .arg(a)
                                       .arg(b)
                                       .arg(CountFields()));
}

QByteArray FastNthField::NthField(qsizetype a) const {
    CheckField(a, "NthField");
    return Text.mid(Start(a), End(a) - Start(a));
}

qsizetype FastNthField::LenBField(qsizetype a) const {
    CheckField(a, "LenBField");
    return End(a) - Start(a);
}

QByteArray FastNthField::MultiNthFields(qsizetype a, qsizetype b) const {
    CheckRange(a, b, "MultiNthFields");
    return Text.mid(Start(a), End(b) - Start(a));
}

void FastNthField::ReplaceField(qsizetype a, const QByteArray& s) {
    CheckField(a, "ReplaceField");
    Rewrite(Before(a) + s + After(a));
}

void FastNthField::ReplaceMultiFields(qsizetype a, qsizetype b, const QByteArray& s) {
    CheckRange(a, b, "ReplaceMultiFields");
    Rewrite(Before(a) + s + After(b));
}

void FastNthField::InsertAfter(qsizetype a, const QByteArray& s) {
    CheckGap(a, "InsertAfter");
    // Behind the last field there is no Start(a + 1), so the separator goes in front of s;
    // elsewhere it goes behind s.
    if (a == CountFields())
        Rewrite(Text + MySep + s);
    else
        Rewrite(Text.left(Start(a + 1)) + s + MySep + Text.mid(Start(a + 1)));
}

void FastNthField::InsertEmpty(qsizetype a, qsizetype k) {
    if (k <= 0)
        return;
    // A text of k - 1 separators divides into k empty fields: k = 3 after field 1 of "a,b" gives
    // "a,,,,b".
    InsertAfter(a, MySep.repeated(k - 1));
}

void FastNthField::DeleteField(qsizetype a) {
    // Checked here first so that the exception names DeleteField.
    CheckField(a, "DeleteField");
    DeleteMultiFields(a, a);
}

void FastNthField::DeleteMultiFields(qsizetype a, qsizetype b) {
    CheckRange(a, b, "DeleteMultiFields");
    // Deleting field 2 of "a,b,c" joins "a," and "c". For a range that reaches the end and starts
    // at field 1 the position is negative, so the max makes it 0 and one empty field remains.
    if (b < CountFields())
        Rewrite(Before(a) + Text.mid(Start(b + 1)));
    else // the separator in front of field a goes too; none in front of field 1
        Rewrite(Text.left(std::max<qsizetype>(0, FieldOffset[size_t(a - 1)] - 1)));
}

void FastNthField::KeepMultiFields(qsizetype a, qsizetype b) {
    Rewrite(MultiNthFields(a, b));
}

void FastNthField::AppendField(const QByteArray& s) {
    if (CountFields() == 1 && Text.isEmpty() && !s.isEmpty()) {
        Text = s;
        FieldOffset[1] = Text.size() + 1;
        return;
    }
    // The former last entry, the virtual separator behind the text, now marks the real one.
    // An empty s on a single empty field gives two empty fields, as a rebuild would.
    Text += MySep + s;
    // Appending "b" to "a" with a one-byte separator extends the index 0, 2 to 0, 2, 4.
    FieldOffset.push_back(Text.size() + 1);
}

void FastNthField::MergeFields(qsizetype a, qsizetype b) {
    if (b <= a)
        return;
    CheckRange(a, b, "MergeFields");
    // Removes the entries of the separators that end fields a to b - 1. For "a,b,c" and fields 1
    // to 2 the index 0, 2, 4, 6 becomes 0, 4, 6, and field 1 reads "a,b". The next rebuild divides
    // it again.
    FieldOffset.erase(FieldOffset.begin() + a, FieldOffset.begin() + b);
}

void FastNthField::PassArray() const {
    if (ArrayPasser)
        ArrayPasser(FieldOffset);
}

void FastNthField::Split(std::vector<QByteArray>& array) const {
    array.resize(size_t(CountFields()));
    for (qsizetype i = CountFields(); i >= 1; --i)
        array[size_t(i - 1)] = Text.mid(Start(i), End(i) - Start(i));
}
