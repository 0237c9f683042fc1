import Orvek

// The store's report templates; tapping one runs it.
TemplateListPage {
    screenTitle: qsTr("reports_cat")
    icon: "report"
}
