#pragma once
// A text divided by a separator into numbered fields, with an index of where every field
// begins and ends: reading field n is one extraction at two stored positions, whatever n is,
// so a caller can walk thousands of lines by number without rescanning. Appending a field
// extends the index; every other edit rewrites the text and rescans it once.
//
// Positions and lengths count bytes; field numbers start at 1. An empty text is one empty
// field. A field number outside its range raises OutOfBoundsException before anything is read
// or changed.
#include <QByteArray>

#include <functional>
#include <vector>

class FastNthField {
public:
    // One empty field, separated by one space.
    FastNthField();
    FastNthField(const QByteArray& text, const QByteArray& separator);

    // The separator becomes `separator` and the text is indexed again.
    void IndexBy(const QByteArray& separator);
    // Field a, 1 <= a <= CountFields().
    QByteArray NthField(qsizetype a) const;
    qsizetype CountFields() const { return qsizetype(FieldOffset.size()) - 1; }
    void ReplaceField(qsizetype a, const QByteArray& s);
    // Field a goes with one separator.
    void DeleteField(qsizetype a);
    // Rebuilds the index from the text and the separator: one scan from the left, occurrences
    // never overlapping. An empty separator divides nothing: the text is one field.
    void InternalIndex();
    void FillBy(const QByteArray& text, const QByteArray& separator);
    // `s` becomes a new field after field a, 0 <= a <= CountFields().
    void InsertAfter(qsizetype a, const QByteArray& s);
    // Fields a to b become the text `s`.
    void ReplaceMultiFields(qsizetype a, qsizetype b, const QByteArray& s);
    // One empty field.
    void Empty();
    // `s` becomes the last field without a scan (it may hold the separator until the next
    // rebuild). On a single empty field a non-empty `s` becomes the only field.
    void AppendField(const QByteArray& s);
    // Bytes of the whole text.
    qsizetype LenB() const { return Text.size(); }
    qsizetype LenBField(qsizetype a) const;
    bool ExistsField(qsizetype a) const { return a >= 1 && a <= CountFields(); }
    // Fields a to b with the separators between them.
    QByteArray MultiNthFields(qsizetype a, qsizetype b) const;
    // Only fields a to b remain.
    void KeepMultiFields(qsizetype a, qsizetype b);
    // Fields a to b go with one separator.
    void DeleteMultiFields(qsizetype a, qsizetype b);
    // The text becomes `text`, divided by the current separator.
    void Fill(const QByteArray& text);
    // k empty fields after field a; nothing for k <= 0.
    void InsertEmpty(qsizetype a, qsizetype k);
    // Fields a to b become one field holding the separators between them, without a scan;
    // nothing for b <= a.
    void MergeFields(qsizetype a, qsizetype b);
    // Hands the index to ArrayPasser, when one is set.
    void PassArray() const;
    // `array` receives every field, field i at element i - 1.
    void Split(std::vector<QByteArray>& array) const;

    // Receives the index: entry 0 is 1 - the separator's length, entry i (1 <= i < n) the
    // 1-based position of the separator that ends field i, entry n the text's length + 1.
    std::function<void(const std::vector<qsizetype>&)> ArrayPasser;

private:
    // 0-based byte offset of field a's first byte, and of the byte after its last.
    qsizetype Start(qsizetype a) const { return FieldOffset[size_t(a - 1)] + LenSep - 1; }
    qsizetype End(qsizetype a) const { return FieldOffset[size_t(a)] - 1; }
    // The text up to and including the separator in front of field a.
    QByteArray Before(qsizetype a) const { return Text.left(Start(a)); }
    // The text from the first byte of the separator behind field b.
    QByteArray After(qsizetype b) const { return Text.mid(End(b)); }
    void Rewrite(QByteArray text);
    void CheckField(qsizetype a, const char* operation) const;
    void CheckGap(qsizetype a, const char* operation) const;
    void CheckRange(qsizetype a, qsizetype b, const char* operation) const;

    std::vector<qsizetype> FieldOffset;
    QByteArray MySep;
    qsizetype LenSep = 0;
    QByteArray Text;
};
