import QtQuick
import QtQuick.Controls
import Orvek

// Hosts the route stack and shows what the Messenger asks for.
Item {
    id: shell

    property alias stack: stack

    Transition {
        id: fadeIn
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 300 }
    }
    Transition {
        id: fadeOut
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 300 }
    }

    StackView {
        id: stack
        objectName: "routeStack"
        anchors.fill: parent
    }

    PressesDuringTransitions {
        stack: stack
    }

    Connections {
        target: Router
        function onNavigate(operation, viewUrl, properties, fade) {
            if (fade) {
                stack.pushEnter = fadeIn
                stack.pushExit = fadeOut
                stack.replaceEnter = fadeIn
                stack.replaceExit = fadeOut
            }
            switch (operation) {
            case Router.Push:
                stack.push(viewUrl, properties)
                break
            case Router.Replace:
                stack.replace(viewUrl, properties)
                break
            case Router.ReplaceAll:
                stack.clear(StackView.Immediate)
                stack.push(viewUrl, properties, StackView.Immediate)
                break
            case Router.Pop:
                stack.pop()
                break
            }
        }
    }

    MessageHost {
        anchors.fill: parent
    }
}
