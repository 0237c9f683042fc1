#pragma once

#include "json/ordered_json_fwd.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace orvek {
struct BlockCatalogModel;
struct FieldCatalogModel;
}

// What the template editor's tiles, insert sheet and variable dialog show, and
// how a chosen variable goes into a text. Pure functions.
namespace orvek::templatewidgets {

using Json = nlohmann::ordered_json;

// One cell of a tile's column strip: its label and its horizontal share.
struct TileCell
{
    QString label;
    int share = 1;

    friend bool operator==(const TileCell &, const TileCell &) = default;
};

// A block at a glance: the type, the headline, a small monospaced line (data,
// bytes), further plain lines, and the columns of rows, tables and repeats.
struct TileSummary
{
    QString type;
    QString headline;
    QString mono;
    QStringList lines;
    std::vector<TileCell> cells;
    bool hidden = false;

    friend bool operator==(const TileSummary &, const TileSummary &) = default;
};
TileSummary blockTileSummary(const Json &block);

// A group of the insert sheet: its heading and the catalogue rows under it, in
// catalogue order. Groups sorted by heading, code unit by code unit.
struct CatalogGroup
{
    QString name;
    std::vector<int> rows;
};
std::vector<CatalogGroup> catalogGroups(const QList<BlockCatalogModel> &rows);
// An entry's title: the label, else the key, else "Block".
QString catalogEntryTitle(const BlockCatalogModel &row);

// A variable chip's label: "scope.field", or the field alone without a scope, or
// the expression without a field; empty when the row names nothing.
QString variableChipLabel(const FieldCatalogModel &row);
// Whether the row matches the search text (trimmed, any case; empty matches all).
bool variableMatches(const FieldCatalogModel &row, const QString &query);

// A variable put into a text as "{{variable}}": over the selection from start to
// end (an empty one inserts at the caret), or at the end when either is negative.
struct TokenInsertion
{
    QString text;
    int caret = 0;
};
TokenInsertion insertVariableToken(const QString &text, int selectionStart, int selectionEnd, const QString &variable);

// The preview's font size for the panel's width.
int previewFontSize(double panelWidth);
// Whether the list and the preview sit side by side (else in tabs).
bool showsTwoPanes(double bodyWidth);

} // namespace orvek::templatewidgets
