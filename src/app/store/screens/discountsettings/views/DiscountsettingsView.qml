import QtQuick
import Orvek

NoticeScreen {
    required property DiscountsettingsController controller
    title: "DiscountsettingsView"
    notice: "DiscountsettingsView is working"
}
