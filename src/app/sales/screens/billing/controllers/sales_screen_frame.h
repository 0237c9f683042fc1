#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace orvek {

class CatalogueBrowser;

// What the sales screen shows around the order: the panel of a narrow bottom
// area, the keypad beside the catalogue, the catalogue's grid or list, the
// header's extra actions and the order-note presets. Each property has its own
// signal, sent only when its value changed.
class SalesScreenFrame : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")
    Q_PROPERTY(ViewType currentView READ currentView NOTIFY currentViewChanged)
    Q_PROPERTY(ViewType nextView READ nextView NOTIFY nextViewChanged)
    Q_PROPERTY(QString nextViewIcon READ nextViewIcon NOTIFY nextViewIconChanged)
    Q_PROPERTY(bool isNumericViewVisible READ isNumericViewVisible NOTIFY isNumericViewVisibleChanged)
    Q_PROPERTY(bool isGridView READ isGridView WRITE setGridView NOTIFY isGridViewChanged)
    Q_PROPERTY(bool isActionsExpanded READ isActionsExpanded NOTIFY isActionsExpandedChanged)
    Q_PROPERTY(QStringList orderNoteSuggestions READ orderNoteSuggestions CONSTANT)

public:
    // The panel a narrow bottom area shows.
    enum class ViewType { numeric, catalogue };
    Q_ENUM(ViewType)

    // The catalogue is shown unfiltered each time the cycle reaches it.
    explicit SalesScreenFrame(CatalogueBrowser *catalogue, QObject *parent = nullptr);

    ViewType currentView() const { return currentView_; }
    ViewType nextView() const;
    QString nextViewIcon() const;
    bool isNumericViewVisible() const { return isNumericViewVisible_; }
    bool isGridView() const { return isGridView_; }
    void setGridView(bool grid);
    bool isActionsExpanded() const { return isActionsExpanded_; }
    void setActionsExpanded(bool expanded);
    // Translated once, in the language of the moment the frame is made.
    QStringList orderNoteSuggestions() const { return orderNoteSuggestions_; }

    Q_INVOKABLE void cycleView();
    Q_INVOKABLE void toggleNumericView();
    Q_INVOKABLE void toggleActionsExpanded() { setActionsExpanded(!isActionsExpanded_); }
    // The order-note field's text after a preset chip was tapped.
    Q_INVOKABLE static QString withNotePreset(const QString &text, const QString &preset);

signals:
    void currentViewChanged();
    void nextViewChanged();
    void nextViewIconChanged();
    void isNumericViewVisibleChanged();
    void isGridViewChanged();
    void isActionsExpandedChanged();

private:
    CatalogueBrowser *catalogue_;
    ViewType currentView_ = ViewType::numeric;
    bool isNumericViewVisible_ = true;
    bool isGridView_ = true;
    bool isActionsExpanded_ = false;
    QStringList orderNoteSuggestions_;
};

} // namespace orvek
