#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <vector>

// Finds the fields of an "estats" reply in one pass over the text.
//
// It gives, for every field, exactly what the field's look-behind pattern gives:
// - Item "TAG": "(?<=TAG\[)[^\[\]]+(?=\])": the first place where TAG immediately
//   precedes a "[" whose content up to the next bracket is non-empty and closed by
//   "]". TAG may end a longer word ("MW[" inside "MMW["), tags are case-sensitive,
//   and an empty or unclosed bracket is skipped for the next occurrence.
// - UpperWord "M=": "(?<=M=)[A-Z]+", Digits "M=": "(?<=M=)\d+" (ASCII only).
// A field without a match gives the empty (non-null) text.
//
// Built once; scan() is const and keeps no state, so one instance serves all threads.
class EstatsFieldScanner final {
public:
    enum class Kind { Item, UpperWord, Digits };
    struct Field {
        QString marker; // the item tag, or the header prefix including "="
        Kind kind;
    };

    explicit EstatsFieldScanner(const QList<Field> &fields);

    // One value per field, in the order the fields were given.
    QStringList scan(QStringView text) const;

private:
    // Reverse trie of the item tags: walking back from a "[" spells tags backwards.
    struct Node {
        QVarLengthArray<std::pair<char16_t, int>, 4> children;
        QVarLengthArray<int, 1> fields; // fields whose tag ends at this node
    };

    std::vector<Node> _nodes;
    std::vector<int> _rootChildren; // first step back from "[", by character
    QList<std::pair<int, Field>> _headerFields;
    int _itemFieldCount = 0;
    int _fieldCount = 0;

    int _child(int node, char16_t c) const;
    int _addChild(int node, char16_t c);
    void _scanItems(QStringView text, QStringList &out) const;
    static QString _valueAfterMarker(QStringView text, QStringView marker, Kind kind);
};
