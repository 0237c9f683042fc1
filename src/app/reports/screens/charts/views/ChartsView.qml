import Orvek

// The store's report templates; tapping one charts it.
TemplateListPage {
    screenTitle: qsTr("charts")
    icon: "chart"
}
