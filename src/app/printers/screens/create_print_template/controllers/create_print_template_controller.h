/*
 * Declares the state and actions that a QML view needs to edit one print template. The view binds
 * to the properties and calls the invokable methods, while C++ callers such as the block edit
 * sheet use getBlocks() and updateBlock() with JSON values. The catalogue and preview models are
 * members handed out by address, so they live exactly as long as the controller. Most state is
 * private and reaches the view through a getter and a change signal, so code that changes a field
 * must also send its signal.
 */
#pragma once

#include "core/controller.h"
#include "printers/screens/create_print_template/models/catalog_rows_model.h"
#include "printers/screens/create_print_template/models/layout_preview_model.h"
#include "printers/services/print_template_service.h"

#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// The template editor: the layout document as JSON text (the one source of it),
// undo and redo of whole texts, block and printer operations, the block and field
// catalogues, and saving as a draft or live. Every operation reads the text afresh
// and writes the whole text back.
class CreatePrintTemplateController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by CreatePrintTemplateBinding")
    Q_PROPERTY(QString jsonText READ jsonText WRITE setJsonText NOTIFY jsonTextChanged)
    Q_PROPERTY(QString initialJson READ initialJson CONSTANT)
    Q_PROPERTY(QString templateKey READ templateKey CONSTANT)
    Q_PROPERTY(QString useFor READ useFor CONSTANT)
    Q_PROPERTY(QString templateId READ templateId CONSTANT)
    Q_PROPERTY(int printerWidthChars READ printerWidthChars NOTIFY printerWidthCharsChanged)
    Q_PROPERTY(int printerCodepage READ printerCodepage NOTIFY printerCodepageChanged)
    Q_PROPERTY(int layoutRevision READ layoutRevision NOTIFY layoutRevisionChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool isLoadingBlockCatalog READ isLoadingBlockCatalog NOTIFY isLoadingBlockCatalogChanged)
    Q_PROPERTY(bool isLoadingFieldCatalog READ isLoadingFieldCatalog NOTIFY isLoadingFieldCatalogChanged)
    Q_PROPERTY(bool isSavingDraft READ isSavingDraft NOTIFY isSavingDraftChanged)
    Q_PROPERTY(bool isPublishing READ isPublishing NOTIFY isPublishingChanged)
    Q_PROPERTY(orvek::CatalogRowsModel *blockCatalog READ blockCatalog CONSTANT)
    Q_PROPERTY(orvek::CatalogRowsModel *fieldCatalog READ fieldCatalog CONSTANT)
    Q_PROPERTY(orvek::LayoutPreviewModel *preview READ preview CONSTANT)
public:
    using Json = nlohmann::ordered_json;
    // A count of whole texts, not of bytes: at 20,000 characters each, 50 entries come to about 2
    // MB of UTF-16.
    static constexpr int historyLimit = 50;

    // `argument`: the route's argument, a store or a global template (anything
    // else opens an empty editor). `routeEntry`: the route entry a save closes.
    CreatePrintTemplateController(PrintTemplateService service, QVariant argument, int routeEntry,
                                  QObject *parent = nullptr);

    void onInit() override;

    // Returned by value, yet QString shares its data, so handing the whole text to a reader copies
    // no characters until one side changes it.
    QString jsonText() const { return jsonText_; }
    // A change from outside the controller's operations (the text editor): recorded
    // in the history, without a new revision.
    void setJsonText(const QString &text);
    // This property and the three that follow are CONSTANT and have no change signal. A QML
    // binding that read one before it was filled would keep the old value, so they must be settled
    // before the view binds to them.
    QString initialJson() const { return initialJson_; }
    QString templateKey() const { return templateKey_; }
    QString useFor() const { return useFor_; }
    QString templateId() const { return templateId_; }
    // The reference points into the controller and is valid only while the controller lives. It is
    // no property, so QML cannot read it.
    const PrintTemplateModel &templateRecord() const { return template_; }
    int printerWidthChars() const { return printerWidthChars_; }
    int printerCodepage() const { return printerCodepage_; }
    int layoutRevision() const { return layoutRevision_; }
    // Worked out from the stack and not stored, as is canRedo(). A change to either stack
    // therefore has to be followed by the matching signal, or the view's buttons keep their old
    // state.
    bool canUndo() const { return !undoStack_.isEmpty(); }
    bool canRedo() const { return !redoStack_.isEmpty(); }
    int selectedIndex() const { return selectedIndex_; }
    bool isLoadingBlockCatalog() const { return isLoadingBlockCatalog_; }
    bool isLoadingFieldCatalog() const { return isLoadingFieldCatalog_; }
    bool isSavingDraft() const { return isSavingDraft_; }
    bool isPublishing() const { return isPublishing_; }
    // The pointer leads to a member, so a caller must not delete it. QML does not take ownership
    // of an object it reads through a property.
    CatalogRowsModel *blockCatalog() { return &blockCatalog_; }
    CatalogRowsModel *fieldCatalog() { return &fieldCatalog_; }
    LayoutPreviewModel *preview() { return &preview_; }

    // The result is a copy, so a caller may keep references into its own local value while the
    // layout text changes. BlockEditSheet::open() does this.
    Json getBlocks() const;
    Json getDataFromLayout() const;

    // QML cannot build this JSON type, so the view goes through the text variants below and only
    // C++ calls this one.
    void addBlock(const Json &block);
    void addCatalogBlock(const BlockCatalogModel &row);
    // The edit sheet passes a full block and not a patch: its save functions start from the block
    // that was opened and carry over the keys they do not edit.
    void updateBlock(int position, const Json &block);
    // From the view: blocks as JSON text (key order and integers kept).
    Q_INVOKABLE void addBlockText(const QString &block);
    Q_INVOKABLE void updateBlockText(int position, const QString &block);
    Q_INVOKABLE QString blockText(int position) const;
    Q_INVOKABLE void addCatalogBlockAt(int catalogRow);
    Q_INVOKABLE void deleteBlock(int position);
    Q_INVOKABLE void duplicateBlock(int position);
    Q_INVOKABLE void moveBlock(int position, int offset);

    Q_INVOKABLE void select(int position);
    Q_INVOKABLE void toggleSelection(int position);
    Q_INVOKABLE int clearSelection();

    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();

    Q_INVOKABLE void updatePrinterWidthChars(int n);
    Q_INVOKABLE void updatePrinterCodepage(int n);

    QCoro::Task<> loadBlockCatalog();
    QCoro::Task<> loadFieldCatalog();

    QCoro::Task<> saveDraft();
    QCoro::Task<> makeLive();
    // The returned task is dropped here and in requestMakeLive(). A QCoro coroutine starts at the
    // call and runs on after its Task object is gone, so the view gets a plain method without a
    // result and can follow progress through isSavingDraft and isPublishing.
    Q_INVOKABLE void requestSaveDraft() { saveDraft(); }
    Q_INVOKABLE void requestMakeLive() { makeLive(); }

signals:
    void jsonTextChanged();
    void printerWidthCharsChanged();
    void printerCodepageChanged();
    void layoutRevisionChanged();
    void canUndoChanged();
    void canRedoChanged();
    void selectedIndexChanged();
    void isLoadingBlockCatalogChanged();
    void isLoadingFieldCatalogChanged();
    void isSavingDraftChanged();
    void isPublishingChanged();

private:
    void setupInitialLayout(const std::optional<Json> &layout);
    void syncPrinterFieldsFromJson();
    void onJsonTextChanged();
    void pushUndo(const QString &text);
    void clearRedo();
    // Both stacks come by reference, so one body can serve both directions with source and target
    // swapped.
    void applyHistoryAction(QStringList &source, QStringList &target);
    void applyText(const QString &text, bool recordHistory);
    void writeBlocks(const Json &blocks);
    void writeLayout(const Json &layout);
    void updatePrinterSetting(const char *key, int n);
    void refreshPreview();
    void setSelectedIndex(int index);
    // The flag comes by reference and its signal as a member function pointer, so one helper can
    // serve properties that differ only in those two, such as isSavingDraft_ with
    // isSavingDraftChanged.
    void setFlag(bool &flag, bool value, void (CreatePrintTemplateController::*changed)());
    QCoro::Task<> saveTemplate(bool isActive);
    // Takes the values from before a change. canUndo() and canRedo() read the stacks live, so a
    // caller has to note both results before it touches a stack.
    void emitHistoryFlags(bool couldUndo, bool couldRedo);

    PrintTemplateService service_;
    QVariant argument_;
    int routeEntry_ = 0;
    bool routeClosed_ = false;
    PrintTemplateModel template_;
    QString templateKey_;
    QString useFor_;
    QString templateId_;
    int printerWidthChars_ = 0;
    int printerCodepage_ = 0;
    QString jsonText_;
    QString initialJson_;
    int layoutRevision_ = 0;
    QStringList undoStack_;
    QStringList redoStack_;
    QString lastJsonText_;
    bool isApplyingText_ = false;
    bool listening_ = false;
    bool isLoadingBlockCatalog_ = false;
    bool isLoadingFieldCatalog_ = false;
    // The model class lists its blocks before its fields. An instance that holds only one kind has
    // row numbers equal to the indexes in that list.
    CatalogRowsModel blockCatalog_;
    CatalogRowsModel fieldCatalog_;
    LayoutPreviewModel preview_;
    // Block positions start at 0, so -1 stands for no selection.
    int selectedIndex_ = -1;
    bool isSavingDraft_ = false;
    bool isPublishing_ = false;
};

} // namespace orvek
