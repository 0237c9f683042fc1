/*
 * Edits a receipt layout as JSON text, with block operations, undo and redo, a preview and saving
 * to the store. jsonText_ is the single source of truth: each block or printer change parses it,
 * alters the result and writes the whole text back through applyText, which records history and
 * redraws the preview. Typed text comes in through setJsonText and records its history in
 * onJsonTextChanged. onInit has to run first, since it picks the template from the route argument
 * and only then turns history on. Saving sends the current text as a draft or as live and closes
 * the route on success.
 */
#include "printers/screens/create_print_template/controllers/create_print_template_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "json/ordered_json.h"
#include "printers/screens/create_print_template/models/layout_text_document.h"
#include "printing/layout/layout_sanitizer.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcTemplateEditor, "orvek.print_templates.editor")

namespace orvek {

namespace {

// Drops the oldest texts once the limit is passed, so a long session keeps the latest steps only.
void templateHistoryAppend(QStringList &stack, const QString &text)
{
    stack.append(text);
    while (stack.size() > CreatePrintTemplateController::historyLimit)
        stack.removeFirst();
}

} // namespace

CreatePrintTemplateController::CreatePrintTemplateController(PrintTemplateService service, QVariant argument,
                                                             int routeEntry, QObject *parent)
    : Controller(parent), service_(service), argument_(std::move(argument)), routeEntry_(routeEntry)
{
}

// Accepts a store template or a global one, by the exact type held in the QVariant; with another
// type the template fields and text keep their initial values.
void CreatePrintTemplateController::onInit()
{
    Controller::onInit();
    if (argument_.metaType() == QMetaType::fromType<PrintTemplateModel>()) {
        template_ = argument_.value<PrintTemplateModel>();
        templateKey_ = template_.templateKeyText();
        useFor_ = template_.useForText();
        templateId_ = template_.idText();
        setupInitialLayout(template_.overrides);
    } else if (argument_.metaType() == QMetaType::fromType<GlobalPrinterTemplatesModel>()) {
        const auto global = argument_.value<GlobalPrinterTemplatesModel>();
        templateKey_ = global.keyText();
        useFor_ = global.kindText();
        setupInitialLayout(global.defaultLayout);
        // A global has no record in the store yet, so the new one starts with neither id nor store
        // id, and templateId_ stays empty.
        template_ = PrintTemplateModel{};
        template_.useFor = global.kind;
        template_.templateKey = global.key;
        template_.overrides = global.defaultLayout;
    }
    loadBlockCatalog();
    loadFieldCatalog();
    // Set before listening_ is turned on, so the first edit is compared with the opened text and
    // undo leads back to it. Loading the layout itself leaves no undo step.
    lastJsonText_ = jsonText_;
    initialJson_ = jsonText_;
    listening_ = true;
    refreshPreview();
}

void CreatePrintTemplateController::setupInitialLayout(const std::optional<Json> &layout)
{
    jsonText_ = layout ? layoutdoc::writeText(*layout) : QString();
    emit jsonTextChanged();
    syncPrinterFieldsFromJson();
}

// The printer fields follow the document only when it is opened; later text
// changes (undo and redo too) leave them as the user set them.
void CreatePrintTemplateController::syncPrinterFieldsFromJson()
{
    const layoutdoc::PrinterFields fields = layoutdoc::printerFieldsOf(layoutdoc::parseOrEmpty(jsonText_));
    // A field that the document lacks keeps its current value, and the signal goes out only on a
    // real change.
    if (fields.widthChars && *fields.widthChars != printerWidthChars_) {
        printerWidthChars_ = *fields.widthChars;
        emit printerWidthCharsChanged();
    }
    if (fields.codepage && *fields.codepage != printerCodepage_) {
        printerCodepage_ = *fields.codepage;
        emit printerCodepageChanged();
    }
}

void CreatePrintTemplateController::setJsonText(const QString &text)
{
    if (text == jsonText_)
        return;
    jsonText_ = text;
    emit jsonTextChanged();
    onJsonTextChanged();
}

// Records history for typed text. lastJsonText_ holds the text before the change, as jsonText_ has
// already been replaced when this runs.
void CreatePrintTemplateController::onJsonTextChanged()
{
    if (!listening_)
        return;
    // applyText and applyHistoryAction keep the history themselves; recording here too would add a
    // second step and wipe the redo stack during an undo.
    if (isApplyingText_) {
        lastJsonText_ = jsonText_;
        return;
    }
    if (jsonText_ == lastJsonText_)
        return;
    const bool couldUndo = canUndo(), couldRedo = canRedo();
    pushUndo(lastJsonText_);
    lastJsonText_ = jsonText_;
    // A new edit starts from the current text, so the texts that were undone no longer follow from
    // it.
    clearRedo();
    emitHistoryFlags(couldUndo, couldRedo);
}

// Skips a text that is already on top, so that no undo step is spent on going from a text to the
// same text.
void CreatePrintTemplateController::pushUndo(const QString &text)
{
    if (!undoStack_.isEmpty() && undoStack_.last() == text)
        return;
    templateHistoryAppend(undoStack_, text);
}

void CreatePrintTemplateController::clearRedo()
{
    redoStack_.clear();
}

// Takes the values from before a stack change and signals only what flipped. Callers must read
// canUndo and canRedo before they touch the stacks.
void CreatePrintTemplateController::emitHistoryFlags(bool couldUndo, bool couldRedo)
{
    if (couldUndo != canUndo())
        emit canUndoChanged();
    if (couldRedo != canRedo())
        emit canRedoChanged();
}

// The one way in for changes made by code. Text that is equal to the current one is ignored, so an
// operation without effect adds no history and leaves the revision alone.
void CreatePrintTemplateController::applyText(const QString &text, bool recordHistory)
{
    if (text == jsonText_)
        return;
    const bool couldUndo = canUndo(), couldRedo = canRedo();
    if (recordHistory) {
        pushUndo(jsonText_);
        clearRedo();
    }
    // Stays set while the signal runs, so a text that a listener writes back meanwhile adds no
    // undo step.
    isApplyingText_ = true;
    jsonText_ = text;
    emit jsonTextChanged();
    onJsonTextChanged();
    isApplyingText_ = false;
    lastJsonText_ = text;
    ++layoutRevision_;
    emitHistoryFlags(couldUndo, couldRedo);
    refreshPreview();
    // Sent last, when the text, history flags and preview already agree, so a listener that reads
    // them back gets the new state.
    emit layoutRevisionChanged();
}

// Moves one step between the stacks. With A and B on the undo stack and C shown, undo puts C on
// the redo stack, shows B and leaves A to undo.
void CreatePrintTemplateController::applyHistoryAction(QStringList &source, QStringList &target)
{
    if (source.isEmpty())
        return;
    const bool couldUndo = canUndo(), couldRedo = canRedo();
    templateHistoryAppend(target, jsonText_);
    const QString text = source.takeLast();
    // Signalled here because applyText reads the flags afresh when it starts; by then both stacks
    // have moved and it would see no difference.
    emitHistoryFlags(couldUndo, couldRedo);
    applyText(text, false);
}

void CreatePrintTemplateController::undo() { applyHistoryAction(undoStack_, redoStack_); }
void CreatePrintTemplateController::redo() { applyHistoryAction(redoStack_, undoStack_); }

void CreatePrintTemplateController::writeLayout(const Json &layout)
{
    applyText(layoutdoc::writeText(layout), true);
}

// Replaces only the "blocks" key of the freshly parsed layout, so the printer settings and other
// keys are carried over.
void CreatePrintTemplateController::writeBlocks(const Json &blocks)
{
    Json layout = layoutdoc::parseOrEmpty(jsonText_);
    layout["blocks"] = blocks;
    writeLayout(layout);
}

CreatePrintTemplateController::Json CreatePrintTemplateController::getBlocks() const
{
    return layoutdoc::blocksOf(layoutdoc::parseOrEmpty(jsonText_));
}

CreatePrintTemplateController::Json CreatePrintTemplateController::getDataFromLayout() const
{
    return layoutdoc::dataOf(layoutdoc::parseOrEmpty(jsonText_));
}

void CreatePrintTemplateController::addBlock(const Json &block)
{
    Json blocks = getBlocks();
    const int count = int(blocks.size());
    // Inserts after the selected block, or at the end if the selection is missing or out of range:
    // of 3 blocks, selection 1 gives place 2 and selection -1 gives place 3.
    const int at = selectedIndex_ >= 0 && selectedIndex_ < count ? selectedIndex_ + 1 : count;
    blocks.insert(blocks.begin() + at, block);
    writeBlocks(blocks);
}

// Adds a catalog row only if its schema is an object and the sanitizer returns a block. An
// exception is logged and leaves the layout unchanged.
void CreatePrintTemplateController::addCatalogBlock(const BlockCatalogModel &row)
{
    if (!row.schema || !row.schema->is_object())
        return;
    try {
        if (const auto block = printing::layout::sanitizeBlockSchema(*row.schema))
            addBlock(*block);
    } catch (const std::exception &error) {
        qCWarning(lcTemplateEditor) << "addCatalogBlock:" << error.what();
    }
}

void CreatePrintTemplateController::addCatalogBlockAt(int catalogRow)
{
    const auto &rows = blockCatalog_.blocks();
    if (catalogRow >= 0 && catalogRow < rows.size())
        addCatalogBlock(rows.at(catalogRow));
}

void CreatePrintTemplateController::updateBlock(int position, const Json &block)
{
    Json blocks = getBlocks();
    if (position < 0 || position >= int(blocks.size()))
        return;
    blocks[size_t(position)] = block;
    writeBlocks(blocks);
}

// Text that does not parse is dropped without a message and the layout stays as it was;
// updateBlockText does the same.
void CreatePrintTemplateController::addBlockText(const QString &block)
{
    if (const auto parsed = layoutdoc::parseStrict(block))
        addBlock(*parsed);
}

void CreatePrintTemplateController::updateBlockText(int position, const QString &block)
{
    if (const auto parsed = layoutdoc::parseStrict(block))
        updateBlock(position, *parsed);
}

QString CreatePrintTemplateController::blockText(int position) const
{
    const Json blocks = getBlocks();
    if (position < 0 || position >= int(blocks.size()))
        return {};
    return layoutdoc::writeText(blocks[size_t(position)]);
}

void CreatePrintTemplateController::deleteBlock(int position)
{
    Json blocks = getBlocks();
    if (position < 0 || position >= int(blocks.size()))
        return;
    blocks.erase(blocks.begin() + position);
    writeBlocks(blocks);
}

void CreatePrintTemplateController::duplicateBlock(int position)
{
    Json blocks = getBlocks();
    if (position < 0 || position >= int(blocks.size()))
        return;
    // A copy through text: nothing of the original is shared with it.
    const Json copy = Json::parse(blocks[size_t(position)].dump());
    blocks.insert(blocks.begin() + position + 1, copy);
    writeBlocks(blocks);
}

void CreatePrintTemplateController::moveBlock(int position, int offset)
{
    Json blocks = getBlocks();
    const int count = int(blocks.size());
    if (position < 0 || position >= count)
        return;
    // With 4 blocks, position 1 and offset 5, the target is 6 cut to 3. After the erase 3 blocks
    // are left, so place 3 is the end and still valid to insert at.
    const int target = std::clamp(position + offset, 0, count - 1);
    if (target == position)
        return;
    Json moved = blocks[size_t(position)];
    blocks.erase(blocks.begin() + position);
    blocks.insert(blocks.begin() + target, std::move(moved));
    // Read before writeBlocks, whose signals reach listeners that might change the selection.
    const bool movedSelection = selectedIndex_ == position;
    writeBlocks(blocks);
    if (movedSelection)
        setSelectedIndex(target);
}

// Ignores a position outside the current blocks, so the selection is not cleared this way;
// clearSelection does that with -1.
void CreatePrintTemplateController::select(int position)
{
    if (position >= 0 && position < int(getBlocks().size()))
        setSelectedIndex(position);
}

void CreatePrintTemplateController::toggleSelection(int position)
{
    if (position == selectedIndex_)
        clearSelection();
    else
        select(position);
}

int CreatePrintTemplateController::clearSelection()
{
    setSelectedIndex(-1);
    return -1;
}

void CreatePrintTemplateController::setSelectedIndex(int index)
{
    if (selectedIndex_ == index)
        return;
    selectedIndex_ = index;
    emit selectedIndexChanged();
}

void CreatePrintTemplateController::updatePrinterWidthChars(int n)
{
    if (printerWidthChars_ != n) {
        printerWidthChars_ = n;
        emit printerWidthCharsChanged();
    }
    updatePrinterSetting("width_chars", n);
    // applyText returns early when the layout already holds this width, so the preview is drawn
    // here for the case where only the field changed.
    refreshPreview();
}

void CreatePrintTemplateController::updatePrinterCodepage(int n)
{
    if (printerCodepage_ != n) {
        printerCodepage_ = n;
        emit printerCodepageChanged();
    }
    updatePrinterSetting("codepage", n);
}

void CreatePrintTemplateController::updatePrinterSetting(const char *key, int n)
{
    Json layout = layoutdoc::parseOrEmpty(jsonText_);
    const auto existing = layout.find("printer");
    // A "printer" value that is missing or not an object gives way to a new object; an existing
    // one keeps its other keys.
    Json printer = existing != layout.end() && existing->is_object() ? *existing : Json::object();
    printer[key] = n;
    layout["printer"] = printer;
    writeLayout(layout);
}

// The sample data comes from the layout itself, but the width comes from the user's field, which
// may differ from the text after an undo.
void CreatePrintTemplateController::refreshPreview()
{
    const Json layout = layoutdoc::parseOrEmpty(jsonText_);
    preview_.render(layout, layoutdoc::dataOf(layout), printerWidthChars_);
}

// Sets a flag and calls the matching signal only if the value changes, so that loading and saving
// share one piece of code.
void CreatePrintTemplateController::setFlag(bool &flag, bool value, void (CreatePrintTemplateController::*changed)())
{
    if (flag == value)
        return;
    flag = value;
    (this->*changed)();
}

QCoro::Task<> CreatePrintTemplateController::loadBlockCatalog()
{
    QPointer<CreatePrintTemplateController> self(this);
    setFlag(isLoadingBlockCatalog_, true, &CreatePrintTemplateController::isLoadingBlockCatalogChanged);
    auto read = service_.fetchBlockCatalog();
    std::optional<QList<BlockCatalogModel>> rows = co_await read;
    if (!self)
        co_return;
    // A read that returns no value empties the list, and the loading flag is cleared in that case
    // too. loadFieldCatalog works alike.
    blockCatalog_.setBlocks(rows.value_or(QList<BlockCatalogModel>()));
    setFlag(isLoadingBlockCatalog_, false, &CreatePrintTemplateController::isLoadingBlockCatalogChanged);
}

QCoro::Task<> CreatePrintTemplateController::loadFieldCatalog()
{
    QPointer<CreatePrintTemplateController> self(this);
    setFlag(isLoadingFieldCatalog_, true, &CreatePrintTemplateController::isLoadingFieldCatalogChanged);
    auto read = service_.fetchFieldCatalog();
    std::optional<QList<FieldCatalogModel>> rows = co_await read;
    if (!self)
        co_return;
    fieldCatalog_.setFields(rows.value_or(QList<FieldCatalogModel>()));
    setFlag(isLoadingFieldCatalog_, false, &CreatePrintTemplateController::isLoadingFieldCatalogChanged);
}

QCoro::Task<> CreatePrintTemplateController::saveDraft()
{
    auto save = saveTemplate(false);
    co_await save;
}

QCoro::Task<> CreatePrintTemplateController::makeLive()
{
    auto save = saveTemplate(true);
    co_await save;
}

// Serves draft and publish, each with its own busy flag: a second press of the same action is
// ignored, while the other action may run alongside.
QCoro::Task<> CreatePrintTemplateController::saveTemplate(bool isActive)
{
    // Refers to a member of the controller, so after the wait it may be used only once self has
    // been checked.
    bool &busy = isActive ? isPublishing_ : isSavingDraft_;
    const auto busyChanged = isActive ? &CreatePrintTemplateController::isPublishingChanged
                                      : &CreatePrintTemplateController::isSavingDraftChanged;
    if (busy)
        co_return;
    setFlag(busy, true, busyChanged);
    // Text that cannot be parsed stops here with a message, before anything is sent.
    const std::optional<Json> layout = layoutdoc::parseStrict(jsonText_);
    if (!layout) {
        Messenger::instance().toast(trKey("template_invalid_json"), Messenger::Error);
        setFlag(busy, false, busyChanged);
        co_return;
    }
    // Filled before the wait, so edits made while the request runs are not part of this save. The
    // id is set only for a template that already has one.
    PrintTemplateModel record;
    if (!templateId_.isEmpty())
        record.id = templateId_;
    record.storeId = template_.storeId;
    record.useFor = useFor_;
    record.templateKey = templateKey_;
    record.overrides = *layout;
    record.isActive = isActive;

    QPointer<CreatePrintTemplateController> self(this);
    auto write = service_.updateTemplatesForStore(record, isActive);
    const bool saved = co_await write;
    // The route may be gone by now (its controller with it): nothing to close or clear.
    if (!self)
        co_return;
    if (saved) {
        qCInfo(lcTemplateEditor) << (isActive ? "Template published" : "Draft saved") << templateKey_;
        Messenger::instance().toast(isActive ? trKey("template_published") : trKey("template_draft_saved"),
                                    Messenger::Success);
        // Cleared before back(), after which this coroutine uses nothing of the controller.
        setFlag(busy, false, busyChanged);
        // Draft and publish may both finish: only the first closes the editor, and
        // only while the editor's own route is the one on top.
        if (!routeClosed_ && Router::instance().currentEntryId() == routeEntry_) {
            routeClosed_ = true;
            Router::instance().back(true);
        }
        co_return;
    }
    // The editor stays open with its text and history, so the user can try again.
    qCWarning(lcTemplateEditor) << (isActive ? "Publishing failed" : "Saving the draft failed") << templateKey_;
    Messenger::instance().toast(isActive ? trKey("template_publish_failed") : trKey("template_draft_save_failed"),
                                Messenger::Error);
    setFlag(busy, false, busyChanged);
}

} // namespace orvek
