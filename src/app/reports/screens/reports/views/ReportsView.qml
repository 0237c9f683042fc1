import Orvek

// The store's report templates; tapping one runs it.
TemplateListPage {
    screenTitle: "Reports"
    icon: "report"
}
