<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CheckCorretLineEdit</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>EditPortDlg</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>ModifyPort</source>
        <translation>Modify Port</translation>
    </message>
    <message>
        <source>HTTPPortNo</source>
        <translation>HTTP Port:</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TipWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Text</translation>
    </message>
</context>
<context>
    <name>WaringDlg</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>mainWindow</name>
    <message>
        <source>ServiceManagement</source>
        <translation>Service Management</translation>
    </message>
    <message>
        <source>ModifyPort</source>
        <translation>Modify Port</translation>
    </message>
    <message>
        <source>ClientManageSystem</source>
        <translation>Client Management System</translation>
    </message>
    <message>
        <source>HTTPPortNo</source>
        <translation>HTTP Port:</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>SettingsFileUnreadable</source>
        <translation>Setup.xml could not be read: the service runs with the default settings.</translation>
    </message>
    <message>
        <source>RunTime</source>
        <translation>Run Time:</translation>
    </message>
    <message>
        <source>Auto-Launch</source>
        <translation>Auto-Launch</translation>
    </message>
</context>
<context>
    <name>serverframework::CEditPortDlg</name>
    <message>
        <source>PortNumberCannotBeEmpty</source>
        <translation>The port number cannot be empty.</translation>
    </message>
    <message>
        <source>PortCantNotBeTheSame</source>
        <translation>The port is already used by another server of the service.</translation>
    </message>
    <message>
        <source>TheWebServersPort%1IsOccupiedBy%2ChangeItToOtherValue</source>
        <translation>Port %1 is occupied by %2. Change it to another value.</translation>
    </message>
    <message>
        <source>PortIsOccupied</source>
        <translation>The port is occupied.</translation>
    </message>
    <message>
        <source>Caution</source>
        <translation>Caution</translation>
    </message>
    <message>
        <source>SavePortFailed</source>
        <translation>Failed to save the port to the configuration file.</translation>
    </message>
</context>
<context>
    <name>serverframework::CFrameworkMgr</name>
    <message>
        <source>Server</source>
        <translation> Server</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>ModifyPort</source>
        <translation>Modify Port</translation>
    </message>
    <message>
        <source>ExportSecurity</source>
        <translation>Export Security</translation>
    </message>
</context>
<context>
    <name>serverframework::CMainWindow</name>
    <message>
        <source>RunTime</source>
        <translation>Run Time:</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>ConfirmToExitTheService</source>
        <translation>Are you sure you want to exit the service?</translation>
    </message>
    <message>
        <source>Caution</source>
        <translation>Caution</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Restart the service now</translation>
    </message>
    <message>
        <source>Sky</source>
        <translation> day(s) </translation>
    </message>
    <message>
        <source>FailedPrivilegesOfAdministratorAreRequired</source>
        <translation>Failed: administrator privileges are required.</translation>
    </message>
    <message>
        <source>SetAutoLaunchFailed</source>
        <translation>Failed to change the automatic start setting.</translation>
    </message>
</context>
<context>
    <name>serverframework::COrvoApplication</name>
    <message>
        <source>TheServiceIsAlreadyStarted</source>
        <translation>The service is already started.</translation>
    </message>
    <message>
        <source>ReadConfigFileFailed</source>
        <translation>Failed to read the configuration file.</translation>
    </message>
    <message>
        <source>FrameworkStartFailed</source>
        <translation>The service framework failed to start.</translation>
    </message>
</context>
</TS>
