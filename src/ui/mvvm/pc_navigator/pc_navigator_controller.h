#pragma once

#include "feedback/external_link.h"
#include "mvvm/pc_navigator/pc_destination.h"
#include "mvvm/view_controller.h"

#include <QList>
#include <QUrl>

// Controller of the desktop shell: which destination of the rail is chosen, and the two
// links to the maker's pages ("Shop", "Help"), opened in the browser after a confirmation.
//
// The view registers one when it is first built and it is removed together with that view.
class PcNavigatorController final : public ViewController {
    Q_OBJECT
public:
    static inline const QString kViewId = QStringLiteral("pc_navigator");
    static constexpr int kHome = 0;
    static constexpr int kReport = 1;
    static constexpr int kSetting = 2;

    // Hands an address to the platform; false when the platform could not open it.
    using UrlOpener = ExternalLink::Opener;

    explicit PcNavigatorController(QObject *parent = nullptr);

    int selectedIndex() const { return m_selectedIndex; }
    const QList<PcDestination> &destinations() const { return m_destinations; }

    // Chooses the destination (the page area follows without animation) and refreshes
    // "pc_navigator". Indexes outside the rail are ignored.
    void handleScreenChanged(int index);

    void onReady() override;
    void onClose() override;
    bool isClosed() const { return m_closed; }

    // A confirmation naming the address; on "确定" the maker's home page or support page
    // opens in the browser. An address that cannot be opened is shown to the operator and
    // logged.
    void jumpToOrlendHomePage();
    void jumpToAfterSalePage();

    // Replaces the platform's URL opener (tests).
    void setUrlOpener(UrlOpener opener);

private:
    void _initData();
    void _openAfterConfirmation(const QString &address);

    int m_selectedIndex = kHome;
    QList<PcDestination> m_destinations;
    UrlOpener m_urlOpener;
    bool m_closed = false;
};
