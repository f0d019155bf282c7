#pragma once

#include "farm_store.h"

#include "feedback/recording_loading.h"
#include "feedback/scripted_dialogs.h"
#include "mvvm/pc_setting/pc_setting_controller.h"

#include <QPointer>

#include <memory>

// What a settings test works against: a sandboxed profile with its place service and tables,
// dialogs answered in advance, the loading overlay recorded, and a settings controller on top.
// The controller may be deleted by the test (a page that owned it); the rest goes in reverse
// order of making.
struct SettingFixture {
    std::unique_ptr<FarmStore> store = std::make_unique<FarmStore>();
    std::unique_ptr<ScriptedDialogs> dialogs = std::make_unique<ScriptedDialogs>();
    std::unique_ptr<RecordingLoading> loading = std::make_unique<RecordingLoading>();
    QPointer<PcSettingController> controller = new PcSettingController(store->places.get(), store->logDao.get());

    ~SettingFixture()
    {
        delete controller.data();
        loading.reset();
        dialogs.reset();
        store.reset();
    }

    PlaceService *places() const { return store->places.get(); }
    // Every overlay shown was dismissed, and every dialog asked was answered as planned.
    bool settled() const
    {
        return loading->unbalancedShows() == 0 && dialogs->unanswered() == 0 && dialogs->pendingAnswers() == 0;
    }
};
