// Pool configurations: the pool sheet's inputs, add, edit and delete.
#include "mvvm/pc_setting/pool/pool_section.h"

#include "engine/batch_commands.h"
#include "feedback/dialogs.h"
#include "feedback/loading.h"
#include "i18n/tr.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "service/place_service.h"
#include "utils/hi_error.h"
#include "utils/hi_utils.h"
#include "utils/logger.h"

namespace {

using C = PcSettingController;

// The pool as the sheet's inputs give it, under the given id and name.
PoolModel poolFromForm(const SheetForm &form, const QString &id, const std::optional<QString> &name)
{
    return PoolModel{id,
                     name,
                     form.text(C::kFieldWorker),
                     form.text(C::kFieldPool1),
                     form.text(C::kFieldPool2),
                     form.text(C::kFieldPool3),
                     form.text(C::kFieldPassword)};
}

} // namespace

PoolSection::PoolSection(PcSettingController *controller) : QObject(controller), m_controller(controller)
{
    m_poolForm = new SheetForm(this);
    m_poolForm->addField(C::kFieldName, SheetForm::required());
    for (const QString &field : {C::kFieldWorker, C::kFieldPool1, C::kFieldPool2, C::kFieldPool3, C::kFieldPassword})
        m_poolForm->addField(field, SheetForm::both(SheetForm::required(), poolCommandFieldValidator()));
}

PlaceService *PoolSection::placeService() const
{
    return m_controller->placeService();
}

void PoolSection::openPoolSheet(const std::optional<PoolModel> &pool)
{
    m_editingPool = pool;
    _cleanTextController();
    if (pool) {
        m_poolForm->setText(C::kFieldName, pool->name.value_or(QString()));
        m_poolForm->setText(C::kFieldWorker, pool->worker.value_or(QString()));
        m_poolForm->setText(C::kFieldPool1, pool->pool1.value_or(QString()));
        m_poolForm->setText(C::kFieldPool2, pool->pool2.value_or(QString()));
        m_poolForm->setText(C::kFieldPool3, pool->pool3.value_or(QString()));
        m_poolForm->setText(C::kFieldPassword, pool->password.value_or(QString()));
    }
    emit m_controller->sheetRequested(C::kPoolSheet);
}

void PoolSection::addPool()
{
    // The validators refuse the separators of the pool command: nothing is stored that would
    // later reach the miners with its fields shifted.
    if (!m_poolForm->validate())
        return;
    Loading::show();
    try {
        const PoolModel pool = poolFromForm(*m_poolForm, HiUtils::uuidHex(), m_poolForm->text(C::kFieldName));
        placeService()->pools()->addPool(pool);
        _finishPoolSheet();
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("添加矿池出现异常 - ") + errorText(e));
        Loading::error(Tr::t(QStringLiteral("请重试")));
    }
    Loading::dismiss();
}

void PoolSection::editPool(const PoolModel &pool)
{
    if (!m_poolForm->validate())
        return;
    Logger::log(QStringLiteral("编辑矿池  ") + pool.logJsonText());
    Loading::show();
    try {
        // Triggers name their pool by name: the name never changes through an edit.
        const PoolModel edited = poolFromForm(*m_poolForm, pool.id.value_or(QString()), pool.name);
        if (!placeService()->pools()->replacePool(edited))
            throw HiError(QStringLiteral("no stored pool has the id %1").arg(pool.id.value_or(QString())));
        _finishPoolSheet();
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("编辑矿池出现异常 - ") + errorText(e));
        Loading::error(Tr::t(QStringLiteral("请重试")));
    }
    Loading::dismiss();
}

void PoolSection::delPool(const PoolModel &pool)
{
    if (!Dialogs::confirmDelete(Tr::t(QStringLiteral("确认删除")), Tr::t(QStringLiteral("确认删除矿池吗"))))
        return;
    Loading::show();
    try {
        Logger::log(QStringLiteral("删除矿池  ") + pool.logJsonText());
        placeService()->pools()->delPool(pool);
        Loading::success();
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("删除矿池出现异常    ") + errorText(e));
        Loading::error(Tr::t(QStringLiteral("请重试")));
    }
    m_controller->update({C::kPoolSetting});
    Loading::dismiss();
}

void PoolSection::_cleanTextController()
{
    // Also drops the messages shown under the inputs, so the next sheet starts clean.
    m_poolForm->clear();
}

SheetForm::Validator PoolSection::poolCommandFieldValidator()
{
    // Either separator of the pool command inside a worker, address or password would shift
    // every field after it on the miner.
    return [](const QString &text) -> std::optional<QString> {
        if (!BatchCommands::fitsCommandField(text))
            return QStringLiteral("不能包含逗号或竖线");
        return std::nullopt;
    };
}

void PoolSection::_finishPoolSheet()
{
    _cleanTextController();
    m_editingPool.reset();
    Loading::success();
    m_controller->update({C::kPoolSetting});
    emit m_controller->closeSheetRequested();
}
