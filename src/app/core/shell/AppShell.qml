import QtQuick
import QtQuick.Controls
import Orvek

// Hosts the route stack and shows what the Messenger asks for.
Item {
    id: shell

    property alias stack: stack

    // A route fades in over 300 ms, drawn by the page's own opacity rather than as a
    // stack transition: the stack takes no press while a transition runs, so a back
    // arrow tapped as a page appeared was lost.
    NumberAnimation {
        id: fadeIn
        property: "opacity"
        from: 0
        to: 1
        duration: 300
    }

    function faded(page, fade) {
        if (page && fade) {
            fadeIn.complete()
            fadeIn.target = page
            page.opacity = 0
            fadeIn.start()
        }
    }

    StackView {
        id: stack
        objectName: "routeStack"
        anchors.fill: parent
    }

    Connections {
        target: Router
        function onNavigate(operation, viewUrl, properties, fade) {
            switch (operation) {
            case Router.Push:
                shell.faded(stack.push(viewUrl, properties, StackView.Immediate), fade)
                break
            case Router.Replace:
                shell.faded(stack.replace(viewUrl, properties, StackView.Immediate), fade)
                break
            case Router.ReplaceAll:
                stack.clear(StackView.Immediate)
                stack.push(viewUrl, properties, StackView.Immediate)
                break
            case Router.Pop:
                fadeIn.complete()
                stack.pop(StackView.Immediate)
                break
            }
        }
    }

    MessageHost {
        anchors.fill: parent
    }
}
