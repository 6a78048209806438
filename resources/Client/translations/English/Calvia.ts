<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AboutDialogClass</name>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version:</translation>
    </message>
</context>
<context>
    <name>AddDeviceDialogTavo</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>ImportToGroup</source>
        <translation>Import to Group</translation>
    </message>
    <message>
        <source>SetTheDeviceNameAsTheGroupNameAndAddAllTheChannelsConnectedToTheDeviceToTheGroup</source>
        <translation>Set the device name as the group name and add all channels of the device to the group</translation>
    </message>
</context>
<context>
    <name>AddDeviceDialogTavoBatch</name>
    <message>
        <source>UserName</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>ImportToGroup</source>
        <translation>Import to Group</translation>
    </message>
    <message>
        <source>SetTheDeviceNameAsTheGroupNameAndAddAllTheChannelsConnectedToTheDeviceToTheGroup</source>
        <translation>Set the device name as the group name and add all channels of the device to the group</translation>
    </message>
</context>
<context>
    <name>AlarmPicWidget</name>
    <message>
        <source>SetupPictureStorage</source>
        <translation>Set up picture storage</translation>
    </message>
    <message>
        <source>NoPicture</source>
        <translation>No picture</translation>
    </message>
</context>
<context>
    <name>PictureWnd</name>
    <message>
        <source>NoPicture</source>
        <translation>No picture</translation>
    </message>
</context>
<context>
    <name>AdvancedSequenceChart</name>
    <message>
        <source>AdvancedSequenceChart</source>
        <translation>Temperature curves</translation>
    </message>
</context>
<context>
    <name>BrokenLineChart</name>
    <message>
        <source>BrokenLineChart</source>
        <translation>Temperature curves</translation>
    </message>
</context>
<context>
    <name>BrokenLineControlChart</name>
    <message>
        <source>BrokenLineControlChart</source>
        <translation>Curve overview</translation>
    </message>
</context>
<context>
    <name>CActiveDeviceDialog</name>
    <message>
        <source>CActiveDeviceDialog</source>
        <translation>Activate Device</translation>
    </message>
    <message>
        <source>EquipmentActivation</source>
        <translation>Device Activation</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>ConfirmPassword</source>
        <translation>Confirm Password</translation>
    </message>
</context>
<context>
    <name>CAddCustomLayoutWidget</name>
    <message>
        <source>CustomWindowDivision</source>
        <translation>Custom Window Division</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Rows</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>Split</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CAddGroup</name>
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
    <name>CBaseDisplayCtrl</name>
    <message>
        <source>PictureFile</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>VideoFiles</source>
        <translation>Recordings</translation>
    </message>
    <message>
        <source>SaveAs</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>NoEnoughSpace</source>
        <translation>Not enough free disk space.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>ThereIsASameFileReplaceIt</source>
        <translation>A file of the same name exists. Replace it?</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Processing…</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Saved.</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Files:</translation>
    </message>
    <message>
        <source>SavingAsFailed</source>
        <translation>could not be saved.</translation>
    </message>
</context>
<context>
    <name>CBroadcastDlg</name>
    <message>
        <source>Confirm</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CCameraVoiceTalkController</name>
    <message>
        <source>FailedToEnableVoiceTalk</source>
        <translation>Failed to start two-way audio</translation>
    </message>
</context>
<context>
    <name>CChanPicFrame</name>
    <message>
        <source>CChanPicFrame</source>
        <translation>Channel picture</translation>
    </message>
    <message>
        <source>NoPicture</source>
        <translation>No picture</translation>
    </message>
</context>
<context>
    <name>CDispFrame</name>
    <message>
        <source>CDispFrame</source>
        <translation>System status</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memory</translation>
    </message>
</context>
<context>
    <name>CExplorer</name>
    <message>
        <source>StartTime</source>
        <translation>Start time</translation>
    </message>
    <message>
        <source>EndTime</source>
        <translation>End time</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>SaveAs</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>CSnapshotExplorer</source>
        <translation>Local Files</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Channel</translation>
    </message>
</context>
<context>
    <name>CInputPresetInfoClass</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Preset</translation>
    </message>
</context>
<context>
    <name>CInputPresetInfoDlg</name>
    <message>
        <source>Preset</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>TheNameIsRequired</source>
        <translation>Enter a name</translation>
    </message>
</context>
<context>
    <name>CLiveViewController</name>
    <message>
        <source>FailedToGetStreamStartReconnection</source>
        <translation>Failed to get the stream; reconnecting</translation>
    </message>
    <message>
        <source>LiveViewFailed</source>
        <translation>Live view failed</translation>
    </message>
    <message>
        <source>StartingRecordingFailed</source>
        <translation>Failed to start recording</translation>
    </message>
    <message>
        <source>NoEnoughHDDSpace</source>
        <translation>Not enough disk space</translation>
    </message>
    <message>
        <source>CaptureFailed</source>
        <translation>Capture failed</translation>
    </message>
    <message>
        <source>OpeningSoundFailed</source>
        <translation>Failed to turn the sound on</translation>
    </message>
    <message>
        <source>InsufficientHDDSpaceForFiles</source>
        <translation>Not enough disk space: the recording stopped</translation>
    </message>
    <message>
        <source>Reconnected</source>
        <translation> reconnected</translation>
    </message>
    <message>
        <source>InsufficientdiskspMsg</source>
        <translation>Not enough disk space: the raw data recording stopped.</translation>
    </message>
    <message>
        <source>ThevideofilesizeMsg</source>
        <translation>The file reached its size limit: the raw data recording stopped.</translation>
    </message>
    <message>
        <source>FileWriteFailedTiSovRoBkU</source>
        <translation>Writing the raw data file failed</translation>
    </message>
    <message>
        <source>ThesetframrateoMsg</source>
        <translation>The stream is faster than raw data recording keeps: it records at a lower frame rate</translation>
    </message>
    <message>
        <source>RecordingFailed</source>
        <translation>Recording failed</translation>
    </message>
    <message>
        <source>ScalingFailed</source>
        <translation>Zooming failed</translation>
    </message>
</context>
<context>
    <name>CLiveViewMenuMgr</name>
    <message>
        <source>%1s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1m</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>MainStream</source>
        <translation>Main stream</translation>
    </message>
    <message>
        <source>Sub-stream</source>
        <translation>Sub-stream</translation>
    </message>
    <message>
        <source>Auto-changeStreamType</source>
        <translation>Change stream automatically</translation>
    </message>
    <message>
        <source>TheHighTemperatureuIEkCsoA</source>
        <translation>Highest temperature</translation>
    </message>
    <message>
        <source>TheLowTemperatureDHmGCtpx</source>
        <translation>Lowest temperature</translation>
    </message>
    <message>
        <source>TheAverageTemperaturflKXlEkV</source>
        <translation>Average temperature</translation>
    </message>
    <message>
        <source>LiveViewMode</source>
        <translation>Live view</translation>
    </message>
    <message>
        <source>TemperatureModeffuNoeFgTa</source>
        <translation>Temperatures</translation>
    </message>
    <message>
        <source>StopLiveView</source>
        <translation>Stop live view</translation>
    </message>
    <message>
        <source>EnableManualTemperatureDisplay</source>
        <translation>Manual thermometry</translation>
    </message>
    <message>
        <source>DisplayMode</source>
        <translation>Display mode</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>StartRecording</source>
        <translation>Start recording</translation>
    </message>
    <message>
        <source>EnablerawdataButton</source>
        <translation>Open raw data</translation>
    </message>
    <message>
        <source>RawdatacaptureButton</source>
        <translation>Raw data capture</translation>
    </message>
    <message>
        <source>StartrawdatarecorMsg</source>
        <translation>Start raw data recording</translation>
    </message>
    <message>
        <source>OpenPTZControl</source>
        <translation>Open PTZ control</translation>
    </message>
    <message>
        <source>OpenDigitalZoom</source>
        <translation>Open digital zoom</translation>
    </message>
    <message>
        <source>SwitchToInstantPlayback</source>
        <translation>Instant playback</translation>
    </message>
    <message>
        <source>Stream</source>
        <translation>Stream</translation>
    </message>
    <message>
        <source>StartAudio</source>
        <translation>Start two-way audio</translation>
    </message>
    <message>
        <source>AudioOn</source>
        <translation>Sound on</translation>
    </message>
    <message>
        <source>EditTemperatureMeasujtTlEMfU</source>
        <translation>Edit temperature rules</translation>
    </message>
    <message>
        <source>TemperatureInformationDisplay</source>
        <translation>Temperatures shown</translation>
    </message>
    <message>
        <source>HideTheTemperatureMezBhGsFO</source>
        <translation>Hide temperature rules</translation>
    </message>
    <message>
        <source>WechattestingparamName</source>
        <translation>Thermometry parameters</translation>
    </message>
    <message>
        <source>ClosePTZControl</source>
        <translation>Close PTZ control</translation>
    </message>
    <message>
        <source>CloseDigitalZoom</source>
        <translation>Close digital zoom</translation>
    </message>
    <message>
        <source>DisableManualTemperatureDisplay</source>
        <translation>Stop manual thermometry</translation>
    </message>
    <message>
        <source>StopRecording</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>StopAudio</source>
        <translation>Stop two-way audio</translation>
    </message>
    <message>
        <source>CloseVoice</source>
        <translation>Sound off</translation>
    </message>
    <message>
        <source>DisplayTheTemperaturWvoxvZfr</source>
        <translation>Show temperature rules</translation>
    </message>
    <message>
        <source>CloserawdataButton</source>
        <translation>Close raw data</translation>
    </message>
    <message>
        <source>RightclickOpenRawRecordwindMsg</source>
        <translation>Open raw data from the right-click menu to record it</translation>
    </message>
    <message>
        <source>StoprawdatarecordingButton</source>
        <translation>Stop raw data recording</translation>
    </message>
    <message>
        <source>RightclickOpenRawCapturewindMsg</source>
        <translation>Open raw data from the right-click menu to capture it</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Channel </translation>
    </message>
</context>
<context>
    <name>CLoadLogFileClass</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>OpenFile</source>
        <translation>Open File</translation>
    </message>
</context>
<context>
    <name>CLocalLogWidgetClass</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>LogType</source>
        <translation>Log Type</translation>
    </message>
    <message>
        <source>OperationLog</source>
        <translation>Operation Log</translation>
    </message>
    <message>
        <source>SystemLog</source>
        <translation>System Log</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>LogBackups</source>
        <translation>Back Up Logs</translation>
    </message>
    <message>
        <source>ExportPicture</source>
        <translation>Export Picture</translation>
    </message>
</context>
<context>
    <name>CLockWnd</name>
    <message>
        <source>CLockWnd</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Unlock</translation>
    </message>
</context>
<context>
    <name>CLogFilterWidgetClass</name>
    <message>
        <source>Frame</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
</context>
<context>
    <name>CMVResourceView</name>
    <message>
        <source>DisplayMode</source>
        <translation>Display mode</translation>
    </message>
    <message>
        <source>LiveViewMode</source>
        <translation>Live view mode</translation>
    </message>
    <message>
        <source>TemperatureModeffuNoeFgTa</source>
        <translation>Temperature mode</translation>
    </message>
    <message>
        <source>ModifyCameraName</source>
        <translation>Modify camera name</translation>
    </message>
    <message>
        <source>RemoteConfiguration</source>
        <translation>Remote configuration</translation>
    </message>
    <message>
        <source>Stream</source>
        <translation>Stream</translation>
    </message>
    <message>
        <source>MainStream</source>
        <translation>Main stream</translation>
    </message>
    <message>
        <source>Sub-stream</source>
        <translation>Sub-stream</translation>
    </message>
    <message>
        <source>Auto-switch</source>
        <translation>Auto-switch</translation>
    </message>
    <message>
        <source>SavingCompleted;GetTheStreamAgainToTakeEffect</source>
        <translation>Saved. Get the stream again for it to take effect.</translation>
    </message>
    <message>
        <source>DeviceNotSupportedplymmJqB</source>
        <translation>The device does not support this.</translation>
    </message>
</context>
<context>
    <name>CMainViewGroupModel</name>
    <message>
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>ViewAllCamerasInGroup</source>
        <translation>View all cameras in the group</translation>
    </message>
</context>
<context>
    <name>CMainViewMulitClass</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Resource</source>
        <translation>Resources</translation>
    </message>
    <message>
        <source>PTZControl</source>
        <translation>PTZ control</translation>
    </message>
    <message>
        <source>RealtimeTemperature</source>
        <translation>Real-time temperature curve rules</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>WindowDivision</source>
        <translation>Window division</translation>
    </message>
    <message>
        <source>StopLiveView</source>
        <translation>Stop all live view</translation>
    </message>
    <message>
        <source>FullScreen</source>
        <translation>Full screen</translation>
    </message>
</context>
<context>
    <name>CPTZCloud</name>
    <message>
        <source>LeftUp</source>
        <translation>Up left</translation>
    </message>
    <message>
        <source>TurnUp</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>TurnUpToTheRight</source>
        <translation>Up right</translation>
    </message>
    <message>
        <source>TurningToTheLeft</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>StopAudoRotation</source>
        <translation>Stop auto rotation</translation>
    </message>
    <message>
        <source>StartAutoRotation</source>
        <translation>Start auto rotation</translation>
    </message>
    <message>
        <source>ToTheRightTurn</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>LeftDown</source>
        <translation>Down left</translation>
    </message>
    <message>
        <source>TurnDown</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>TurnDownToTheRight</source>
        <translation>Down right</translation>
    </message>
</context>
<context>
    <name>CPTZControlWnd</name>
    <message>
        <source>Preset</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>3DPositioning</source>
        <translation>3D positioning</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>AddPreset</source>
        <translation>Add preset</translation>
    </message>
    <message>
        <source>AuxiliaryFocus</source>
        <translation>One-key focus</translation>
    </message>
    <message>
        <source>CallBQA8YLFY</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>CallPresets</source>
        <translation>Call preset</translation>
    </message>
    <message>
        <source>ClearAway</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>ConfirmToDelete</source>
        <translation>Are you sure you want to delete it?</translation>
    </message>
    <message>
        <source>ConfirmToEnableTheDe-icingHeaterNoteEnableTheDe-icingHeaterWhenTheTemperatureIsLowerThan0DegreeOrTheDevicesTemperatureMayBeHighAndCauseException</source>
        <translation>Switch the de-icing heater on? Note: switch it on only below 0 °C, or the device may run too hot and fail.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>DeletingPresetFailed</source>
        <translation>Clearing the preset failed: </translation>
    </message>
    <message>
        <source>DeletingPresetSucceeded</source>
        <translation>The preset was cleared.</translation>
    </message>
    <message>
        <source>EnableManualDe-icingHeater</source>
        <translation>De-icing heater</translation>
    </message>
    <message>
        <source>FailedToEnableManualDe-icingHeater</source>
        <translation>Switching the de-icing heater on failed. </translation>
    </message>
    <message>
        <source>FailedToGetThePTZCapability</source>
        <translation>Reading the PTZ capabilities failed.</translation>
    </message>
    <message>
        <source>Focus+</source>
        <translation>Focus +</translation>
    </message>
    <message>
        <source>Focus-</source>
        <translation>Focus -</translation>
    </message>
    <message>
        <source>IRIS+</source>
        <translation>Iris +</translation>
    </message>
    <message>
        <source>IRIS-</source>
        <translation>Iris -</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>InvalidPresetPointName</source>
        <translation>Invalid preset name. </translation>
    </message>
    <message>
        <source>LensInitialization</source>
        <translation>Lens initialisation</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>ManualDe-icingHeaterIsNotSupportedSwitchPOEModeToPOE+24VACOr12VDCPowerSupplyMode</source>
        <translation>The de-icing heater cannot run on this power supply. Switch from PoE to PoE+, 24 V AC or 12 V DC.</translation>
    </message>
    <message>
        <source>ManualFaceCapture</source>
        <translation>Manual face capture</translation>
    </message>
    <message>
        <source>ManualTracking</source>
        <translation>Manual tracking</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Camera menu</translation>
    </message>
    <message>
        <source>NameCanNotBeEmpty</source>
        <translation>The name cannot be empty.</translation>
    </message>
    <message>
        <source>NoMoreThan%1CharactersCanBeInput</source>
        <translation>At most %1 bytes can be entered.</translation>
    </message>
    <message>
        <source>One-touchPark</source>
        <translation>One-touch park</translation>
    </message>
    <message>
        <source>One-touchPatrol</source>
        <translation>One-touch patrol</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>Patrol</source>
        <translation>Patrol</translation>
    </message>
    <message>
        <source>PleaseStopRecordingPatternBeforeProceeding</source>
        <translation>Stop recording the pattern first.</translation>
    </message>
    <message>
        <source>PresetNameAlreadyExists</source>
        <translation>A preset of this name exists already.</translation>
    </message>
    <message>
        <source>PresetPositionAndName</source>
        <translation>preset position and name</translation>
    </message>
    <message>
        <source>RegionalExposure</source>
        <translation>Regional exposure</translation>
    </message>
    <message>
        <source>RegionalFocus</source>
        <translation>Regional focus</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>SynchronizeFOV</source>
        <translation>Synchronise field of view</translation>
    </message>
    <message>
        <source>TheDe-icingHeaterIsOnlySupportedUnderPOE+24VACOr12VDCPowerSupply</source>
        <translation>The de-icing heater runs only on PoE+, 24 V AC or 12 V DC power.</translation>
    </message>
    <message>
        <source>TheInputCannotContainAnyOfTheFollowingCharacters</source>
        <translation>It cannot contain any of these characters:</translation>
    </message>
    <message>
        <source>WhetherToDeleteTheCruisePath</source>
        <translation>Delete the patrol path</translation>
    </message>
    <message>
        <source>Wiper</source>
        <translation>Wiper</translation>
    </message>
    <message>
        <source>ZoomIn+</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>ZoomOut-</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>SelectATileWithAPTZCameraToSeeItsPresets</source>
        <translation>Select a tile with a PTZ camera to see its presets.</translation>
    </message>
</context>
<context>
    <name>CPanelBtn</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
</context>
<context>
    <name>CPanelConciseItem</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
</context>
<context>
    <name>CPanelSubConciseWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
</context>
<context>
    <name>CPanelWidgetClass</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>MaintenanceAndManagement</source>
        <translation>Maintenance and management</translation>
    </message>
</context>
<context>
    <name>CPanelFrameClass</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>CParsePlaybackFile</name>
    <message>
        <source>Timming</source>
        <translation>Scheduled</translation>
    </message>
    <message>
        <source>MotionDetection</source>
        <translation>Motion detection</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>AlarmMotion</source>
        <translation>Alarm or motion</translation>
    </message>
    <message>
        <source>Alarm &amp; Motion</source>
        <translation>Alarm and motion</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>ManualRecording</source>
        <translation>Manual recording</translation>
    </message>
    <message>
        <source>VCA</source>
        <translation>VCA</translation>
    </message>
    <message>
        <source>PIRAlarm</source>
        <translation>PIR alarm</translation>
    </message>
    <message>
        <source>WirelessAlarm</source>
        <translation>Wireless alarm</translation>
    </message>
    <message>
        <source>EmergencyAlarm</source>
        <translation>Emergency alarm</translation>
    </message>
    <message>
        <source>AllEvents</source>
        <translation>All events</translation>
    </message>
    <message>
        <source>ANRVideoFile</source>
        <translation>ANR video file</translation>
    </message>
    <message>
        <source>HotSpareVideoFile</source>
        <translation>Hot spare video file</translation>
    </message>
    <message>
        <source>POS</source>
        <translation>POS</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>VCADetection</source>
        <translation>VCA detection</translation>
    </message>
</context>
<context>
    <name>CSnapShotDisplayPicture</name>
    <message>
        <source>NoGroupOrCameraIsSelected</source>
        <translation>Please select a group or camera.</translation>
    </message>
    <message>
        <source>DeleteFiles</source>
        <translation>Remove Files</translation>
    </message>
    <message>
        <source>DeleteTheSelectedFiles</source>
        <translation>Remove the selected files from the list? The files stay on the disk.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Path:</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Created:</translation>
    </message>
    <message>
        <source>FileDoesNotExist</source>
        <translation>The file does not exist.</translation>
    </message>
</context>
<context>
    <name>CSplitBtnContainer</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>CStreamPlayStateBar</name>
    <message>
        <source>ScheduleRecording</source>
        <translation>Scheduled recording</translation>
    </message>
    <message>
        <source>ManualRecording</source>
        <translation>Manual recording</translation>
    </message>
</context>
<context>
    <name>CStreamPlayWindow</name>
    <message>
        <source>Reconnecting</source>
        <translation>Reconnecting...</translation>
    </message>
    <message>
        <source>ConnectingToTheDevice</source>
        <translation>Connecting to the device...</translation>
    </message>
    <message>
        <source>DeviceNotSupportedplymmJqB</source>
        <translation>The device does not support this.</translation>
    </message>
    <message>
        <source>SavingCompleted;GetTheStreamAgainToTakeEffect</source>
        <translation>Saved. Get the stream again for it to take effect.</translation>
    </message>
    <message>
        <source>NoMoreRulesAllowed</source>
        <translation>No more rules are allowed.</translation>
    </message>
    <message>
        <source>SettingRuleFailed%1</source>
        <translation>Setting the rule failed (%1).</translation>
    </message>
</context>
<context>
    <name>CSysOptWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>SaveDataFor</source>
        <translation>Keep logs for</translation>
    </message>
    <message>
        <source>EnablingTemperatureSapnWPNAp</source>
        <translation>Save temperature data</translation>
    </message>
    <message>
        <source>TemperatureStorageInrFkXLRpp</source>
        <translation>Temperature saving interval</translation>
    </message>
    <message>
        <source>High-temperatureCalName</source>
        <translation>Pyrometer saving interval</translation>
    </message>
    <message>
        <source>TemperatureMeasurementUnit</source>
        <translation>Temperature unit</translation>
    </message>
    <message>
        <source>MaximumMode</source>
        <translation>Maximise mode</translation>
    </message>
    <message>
        <source>NetworkPerformance</source>
        <translation>Network performance</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>DefaultValue</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>PictureType</source>
        <translation>Picture type</translation>
    </message>
    <message>
        <source>ViewScale</source>
        <translation>Display scale</translation>
    </message>
    <message>
        <source>PlayPerformance</source>
        <translation>Play performance</translation>
    </message>
    <message>
        <source>Hardware</source>
        <translation>Hardware decoding</translation>
    </message>
    <message>
        <source>SavingPathOfVideoFiles</source>
        <translation>Video folder</translation>
    </message>
    <message>
        <source>SavingPathOfPictures</source>
        <translation>Picture folder</translation>
    </message>
    <message>
        <source>DeviceTemperatureDName</source>
        <translation>Device temperature folder</translation>
    </message>
    <message>
        <source>AlarmPictureStorageHEqjVbgxsG</source>
        <translation>Save alarm pictures</translation>
    </message>
    <message>
        <source>StorageLocation</source>
        <translation>Storage location</translation>
    </message>
    <message>
        <source>AlarmSound</source>
        <translation>Alarm sound</translation>
    </message>
    <message>
        <source>Basic Setting</source>
        <translation>Basic settings</translation>
    </message>
    <message>
        <source>SerialPortNo</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>Baud Rate</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>AdvancedConfig</source>
        <translation>Advanced settings</translation>
    </message>
    <message>
        <source>CognitionName</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>DataName</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>StopVerbsName</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>TechnologyOfDecodeName</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>CRCRespondsToTranName</source>
        <translation>CRC reply</translation>
    </message>
</context>
<context>
    <name>CSystemMenuWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>CSystemStatusWidget</name>
    <message>
        <source>CSystemStatusWidget</source>
        <translation>System status</translation>
    </message>
</context>
<context>
    <name>CTavoNetinfoDlg</name>
    <message>
        <source>DeviceInformation</source>
        <translation>Device Information</translation>
    </message>
    <message>
        <source>MACAddress</source>
        <translation>MAC address</translation>
    </message>
    <message>
        <source>SoftwareVersion</source>
        <translation>Software version</translation>
    </message>
    <message>
        <source>DeviceSerialNo</source>
        <translation>Serial No.</translation>
    </message>
    <message>
        <source>NetworkInformation</source>
        <translation>Network Information</translation>
    </message>
    <message>
        <source>IPSettings</source>
        <translation>IP settings</translation>
    </message>
    <message>
        <source>ServerPort</source>
        <translation>Service port</translation>
    </message>
    <message>
        <source>IPv4Settings</source>
        <translation>IPv4 settings</translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>SubnetMaskAddress</source>
        <translation>Subnet mask</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>IPv6Settings</source>
        <translation>IPv6 settings</translation>
    </message>
    <message>
        <source>LengthOfSubnetPredix</source>
        <translation>Prefix length</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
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
    <name>CTemConfigWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>ToDetectPatterns</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>EnableROITemperatureMeasurement</source>
        <translation>ROI measuring</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>AlarmType</source>
        <translation>Alarm if</translation>
    </message>
    <message>
        <source>TheWarningTemperature</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>AlarmTemperature</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>AdvancedConfig</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissivity</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>ReflectingTheTemperature</source>
        <translation>Reflected</translation>
    </message>
    <message>
        <source>PTZControl</source>
        <translation>PTZ control</translation>
    </message>
    <message>
        <source>RemoteConfiguration</source>
        <translation>Web page</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>CTreeViewWidget</name>
    <message>
        <source>Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>UpdateCameraName</source>
        <translation>Update Camera Name</translation>
    </message>
    <message>
        <source>ExpandAll</source>
        <translation>Expand All</translation>
    </message>
    <message>
        <source>CollapseAll</source>
        <translation>Collapse All</translation>
    </message>
</context>
<context>
    <name>CUserComFunc</name>
    <message>
        <source>SuperUser</source>
        <translation>Super user</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Operator</translation>
    </message>
</context>
<context>
    <name>CUserConfigWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>UserType</source>
        <translation>User Type</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>ChangePassword</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <source>ConfirmPassword</source>
        <translation>Confirm Password</translation>
    </message>
    <message>
        <source>UserPermission</source>
        <translation>User Permission</translation>
    </message>
    <message>
        <source>FunctionPermission</source>
        <translation>Function Permission</translation>
    </message>
    <message>
        <source>ResourcePermission</source>
        <translation>Resource Permission</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>DefaultValue</source>
        <translation>Default</translation>
    </message>
</context>
<context>
    <name>CUserFrame</name>
    <message>
        <source>CTimeFrame</source>
        <translation>User</translation>
    </message>
</context>
<context>
    <name>CUserInfoFrame</name>
    <message>
        <source>Frame</source>
        <translation>User information</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>UserType</source>
        <translation>User type:</translation>
    </message>
    <message>
        <source>LoginTime</source>
        <translation>Log-in time:</translation>
    </message>
</context>
<context>
    <name>CVedioDisplay</name>
    <message>
        <source>NoGroupOrCameraIsSelected</source>
        <translation>Please select a group or camera.</translation>
    </message>
    <message>
        <source>DeleteFiles</source>
        <translation>Remove Files</translation>
    </message>
    <message>
        <source>DeleteTheSelectedFiles</source>
        <translation>Remove the selected files from the list? The files stay on the disk.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Path:</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Created:</translation>
    </message>
    <message>
        <source>FileDoesNotExist</source>
        <translation>The file does not exist.</translation>
    </message>
    <message>
        <source>FailedToOpenTheVMsg</source>
        <translation>The recording could not be opened.</translation>
    </message>
</context>
<context>
    <name>CopytoDlg</name>
    <message>
        <source>CopyTo</source>
        <translation>Copy to</translation>
    </message>
    <message>
        <source>SelectParametersToCopy</source>
        <translation>Select the parameters to copy</translation>
    </message>
</context>
<context>
    <name>DeviceManagementComm</name>
    <message>
        <source>AddingDeviceFailed</source>
        <translation>Adding the device failed: </translation>
    </message>
    <message>
        <source>RemovingDeviceFailed</source>
        <translation>Removing the device failed: </translation>
    </message>
</context>
<context>
    <name>DiskInfoWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>Dorvane::CExpandTreeView</name>
    <message>
        <source>ExpandAll</source>
        <translation>Expand All</translation>
    </message>
    <message>
        <source>CollapseAll</source>
        <translation>Collapse All</translation>
    </message>
</context>
<context>
    <name>Dorvane::CIDeviceManagerModel</name>
    <message>
        <source>IPDomain</source>
        <translation>IP/Domain</translation>
    </message>
    <message>
        <source>Zirk</source>
        <translation>Cloud Pass-Through</translation>
    </message>
    <message>
        <source>Weak</source>
        <translation>Weak</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Strong</source>
        <translation>Strong</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>RemoteConfiguration</source>
        <translation>Remote Configuration</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>PyrometerStorage</source>
        <translation>Pyrometer Storage</translation>
    </message>
    <message>
        <source>PyrometerRawData</source>
        <translation>Pyrometer Raw Data</translation>
    </message>
</context>
<context>
    <name>Dorvane::CPermissionManager</name>
    <message>
        <source>TheUserHasNoPermission</source>
        <translation>You do not have the permission for this.</translation>
    </message>
</context>
<context>
    <name>ErrorInfo</name>
    <message>
        <source>Success</source>
        <translation>Succeeded.</translation>
    </message>
    <message>
        <source>ClientTimeOutOfSync</source>
        <translation>The client&apos;s clock differs too much from the service&apos;s.</translation>
    </message>
    <message>
        <source>ServiceClosing</source>
        <translation>The service is shutting down.</translation>
    </message>
    <message>
        <source>ServiceStarting</source>
        <translation>The service is still starting. Please try again shortly.</translation>
    </message>
    <message>
        <source>InvalidRequest</source>
        <translation>The request is invalid.</translation>
    </message>
    <message>
        <source>SessionInvalid</source>
        <translation>The session is no longer valid. Please log in again.</translation>
    </message>
    <message>
        <source>NoPermission</source>
        <translation>You do not have the permission for this.</translation>
    </message>
    <message>
        <source>ObjectNotFound</source>
        <translation>The object does not exist.</translation>
    </message>
    <message>
        <source>UserNotExist</source>
        <translation>The user does not exist.</translation>
    </message>
    <message>
        <source>UserNameOrPasswordError</source>
        <translation>Incorrect user name or password.</translation>
    </message>
    <message>
        <source>UserLocked</source>
        <translation>The user is locked after too many failed log-ins. Please try again later.</translation>
    </message>
    <message>
        <source>UserNameAlreadyExists</source>
        <translation>The user name already exists.</translation>
    </message>
    <message>
        <source>RegistrationRefused</source>
        <translation>The registration was refused.</translation>
    </message>
    <message>
        <source>OldPasswordError</source>
        <translation>The old password is incorrect.</translation>
    </message>
    <message>
        <source>UserTypeNotAllowed</source>
        <translation>This user type is not allowed.</translation>
    </message>
    <message>
        <source>CannotDeleteThisUser</source>
        <translation>This user cannot be deleted.</translation>
    </message>
    <message>
        <source>PictureNotFound</source>
        <translation>The picture does not exist.</translation>
    </message>
    <message>
        <source>AlarmPictureSavingOffOrNoDisk</source>
        <translation>Alarm pictures are not saved, or no disk is set for them.</translation>
    </message>
    <message>
        <source>PictureFolderNotWritable</source>
        <translation>The picture folder cannot be written.</translation>
    </message>
    <message>
        <source>DeviceAlreadyAdded</source>
        <translation>The device has already been added.</translation>
    </message>
    <message>
        <source>DeviceNetworkUnreachable</source>
        <translation>The device cannot be reached over the network.</translation>
    </message>
    <message>
        <source>DeviceUserNameOrPasswordError</source>
        <translation>Incorrect user name or password of the device.</translation>
    </message>
    <message>
        <source>DeviceLocked</source>
        <translation>The device is locked.</translation>
    </message>
    <message>
        <source>AlarmOutputNotExist</source>
        <translation>The alarm output does not exist.</translation>
    </message>
    <message>
        <source>ChannelHasNoPicture</source>
        <translation>The channel has no picture.</translation>
    </message>
    <message>
        <source>DeviceOrChannelNotExist</source>
        <translation>The device or channel does not exist.</translation>
    </message>
    <message>
        <source>GroupNotExist</source>
        <translation>The group does not exist.</translation>
    </message>
    <message>
        <source>ResourceAlreadyInGroup</source>
        <translation>The resource is already in the group.</translation>
    </message>
    <message>
        <source>HistoryTargetNotExist</source>
        <translation>The measuring target of the history does not exist.</translation>
    </message>
    <message>
        <source>ExportPathRefused</source>
        <translation>The export path cannot be used.</translation>
    </message>
    <message>
        <source>SearchLogsBeforeBackup</source>
        <translation>Please search the logs before backing them up.</translation>
    </message>
    <message>
        <source>NotLoggedIn</source>
        <translation>Not logged in.</translation>
    </message>
    <message>
        <source>UnknownUserType</source>
        <translation>Unknown user type.</translation>
    </message>
    <message>
        <source>DeleteUserFailed</source>
        <translation>Deleting the user failed.</translation>
    </message>
    <message>
        <source>NetworkDisconnected</source>
        <translation>The connection to the service is lost.</translation>
    </message>
    <message>
        <source>InvalidServiceReply</source>
        <translation>The service gave an invalid reply.</translation>
    </message>
    <message>
        <source>CommunicationNotStarted</source>
        <translation>The connection to the service has not been started.</translation>
    </message>
    <message>
        <source>SendRequestFailed</source>
        <translation>Sending the request failed.</translation>
    </message>
    <message>
        <source>EncryptionUnavailable</source>
        <translation>Encryption is not available.</translation>
    </message>
    <message>
        <source>VoiceBroadcastFailed</source>
        <translation>The voice broadcast failed.</translation>
    </message>
    <message>
        <source>LocalOperationFailed</source>
        <translation>The local operation failed.</translation>
    </message>
    <message>
        <source>EncryptionParamsMissing</source>
        <translation>The encryption parameters are missing.</translation>
    </message>
    <message>
        <source>EncryptionParamsInvalid</source>
        <translation>The encryption parameters are invalid.</translation>
    </message>
    <message>
        <source>EncryptionFailed</source>
        <translation>Encryption failed.</translation>
    </message>
    <message>
        <source>EncryptionInputInvalid</source>
        <translation>The data to encrypt are invalid.</translation>
    </message>
    <message>
        <source>SessionKeyMissing</source>
        <translation>The session key is missing.</translation>
    </message>
    <message>
        <source>DecryptionFailed</source>
        <translation>Decryption failed.</translation>
    </message>
    <message>
        <source>DeviceOfflineNoAnswer</source>
        <translation>The device is offline and does not answer.</translation>
    </message>
    <message>
        <source>DeviceStreamLost</source>
        <translation>The stream from the device was lost.</translation>
    </message>
    <message>
        <source>DeviceNothingPlaying</source>
        <translation>Nothing plays on the device for this to act on.</translation>
    </message>
    <message>
        <source>DeviceRequestParameterRefused</source>
        <translation>The device did not accept a value of the request.</translation>
    </message>
    <message>
        <source>NoRecordingInTheTimeAsked</source>
        <translation>The device holds no recording of the time asked for.</translation>
    </message>
    <message>
        <source>DeviceCannotServeThis</source>
        <translation>The device cannot do this: it has no video or no raw data for it.</translation>
    </message>
    <message>
        <source>FileCannotBeWritten</source>
        <translation>The file cannot be written: check the folder and its rights.</translation>
    </message>
    <message>
        <source>NotEnoughDiskSpaceForTheFile</source>
        <translation>There is not enough free disk space for the file.</translation>
    </message>
    <message>
        <source>NoPictureToTakeYet</source>
        <translation>There is no picture to take yet: wait for the video.</translation>
    </message>
    <message>
        <source>DeviceBusyTryAgain</source>
        <translation>The device is still busy with the previous step: try again.</translation>
    </message>
    <message>
        <source>DeviceSDKError</source>
        <translation>Device error.</translation>
    </message>
    <message>
        <source>PreviewFailed</source>
        <translation>The preview failed.</translation>
    </message>
    <message>
        <source>SystemError</source>
        <translation>System error.</translation>
    </message>
    <message>
        <source>DeviceDiscoveryFailed</source>
        <translation>Searching for devices failed.</translation>
    </message>
    <message>
        <source>PushChannelNotConnected</source>
        <translation>The event channel of the service is not connected.</translation>
    </message>
    <message>
        <source>NetworkError</source>
        <translation>Network error.</translation>
    </message>
    <message>
        <source>UnknownError</source>
        <translation>Unknown error.</translation>
    </message>
    <message>
        <source>AudioEncodingNotSupported</source>
        <translation>The device&apos;s audio encoding is not supported</translation>
    </message>
    <message>
        <source>DeviceOfflineOrNotLoggedIn</source>
        <translation>The device is offline or not logged in</translation>
    </message>
    <message>
        <source>DiscoveryParameterError</source>
        <translation>Invalid discovery parameter</translation>
    </message>
    <message>
        <source>DiscoveryNotStarted</source>
        <translation>Device discovery is not started</translation>
    </message>
    <message>
        <source>DiscoveredDeviceNotFound</source>
        <translation>The device was not found on the network</translation>
    </message>
    <message>
        <source>DeviceAlreadyActivated</source>
        <translation>The device is already activated</translation>
    </message>
    <message>
        <source>PasswordTooWeak</source>
        <translation>The password is too weak</translation>
    </message>
    <message>
        <source>DeviceNotActivated</source>
        <translation>The device is not activated</translation>
    </message>
    <message>
        <source>DeviceSettingsNotSaved</source>
        <translation>The device settings could not be saved</translation>
    </message>
    <message>
        <source>DiscoveryThreadFailed</source>
        <translation>Device discovery could not be started</translation>
    </message>
    <message>
        <source>DeviceLockedAfterWrongPasswords</source>
        <translation>The device is locked after too many wrong passwords</translation>
    </message>
    <message>
        <source>DevicePasswordIncorrect</source>
        <translation>The device password is incorrect</translation>
    </message>
    <message>
        <source>SystemSettingsNotLoaded</source>
        <translation>The system settings are not loaded.</translation>
    </message>
    <message>
        <source>RuleIdOutOfRange</source>
        <translation>The rule number must lie between 1 and 40.</translation>
    </message>
</context>
<context>
    <name>ExportPyrometerTempRawDataWgt</name>
    <message>
        <source>ExportPyrometerTempRawDataWgt</source>
        <translation>Export Raw Temperature Data</translation>
    </message>
    <message>
        <source>FilePath</source>
        <translation>File Path</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>Glimmet::CAddCustomLayoutWidget</name>
    <message>
        <source>CustomWindowDivision</source>
        <translation>Custom Division</translation>
    </message>
    <message>
        <source>PleaseEnterTheName</source>
        <translation>Please enter the name.</translation>
    </message>
    <message>
        <source>TheNameAlreadyExists</source>
        <translation>The name already exists.</translation>
    </message>
    <message>
        <source>AtMostFiveCustomWindowDivisions</source>
        <translation>At most five custom window divisions can be saved.</translation>
    </message>
    <message>
        <source>FailedToSaveTheCustomWindowDivision</source>
        <translation>Failed to save the custom window division.</translation>
    </message>
</context>
<context>
    <name>Glimmet::CBaseDialogWithBottom</name>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Glimmet::CComboBoxModel</name>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
</context>
<context>
    <name>Glimmet::CBubbleTip</name>
    <message>
        <source>IKnow</source>
        <translation>Got it</translation>
    </message>
</context>
<context>
    <name>Glimmet::CSelectCutNum</name>
    <message>
        <source>WindowDivision</source>
        <translation>Window Division</translation>
    </message>
    <message>
        <source>CustomWindowDivision</source>
        <translation>Custom Window Division</translation>
    </message>
    <message>
        <source>AddCustomWindowDivision</source>
        <translation>Add Custom Window Division</translation>
    </message>
    <message>
        <source>EditCustomWindowDivision</source>
        <translation>Edit Custom Window Division</translation>
    </message>
</context>
<context>
    <name>Glimmet::CWaitWatcher</name>
    <message>
        <source>Processing</source>
        <translation>Processing…</translation>
    </message>
</context>
<context>
    <name>HighTempConfigDlg</name>
    <message>
        <source>HighTempConfigDlg</source>
        <translation>Thermometry parameters</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>LiveViewEventTip</name>
    <message>
        <source>CInformationWidget</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>LockWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>SoftwareCurrentlyBeLocked</source>
        <translation>The software is locked.</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Unlock</translation>
    </message>
</context>
<context>
    <name>LoginFrame</name>
    <message>
        <source>LoginFrame</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>Welcome</translation>
    </message>
    <message>
        <source>PleaseCreateASuperUserBeforeProceeding</source>
        <translation>Please create a super user before proceeding.</translation>
    </message>
    <message>
        <source>Auto-Login</source>
        <translation>Auto-login</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>ServerAddress</source>
        <translation>Service address</translation>
    </message>
    <message>
        <source>ServerPort</source>
        <translation>Service port</translation>
    </message>
    <message>
        <source>ConnectToServer</source>
        <translation>Connect</translation>
    </message>
</context>
<context>
    <name>ModifyComDeviceWgt</name>
    <message>
        <source>ModifyComDeviceWgt</source>
        <translation>Modify Device</translation>
    </message>
    <message>
        <source>AddingMode</source>
        <translation>Adding Mode</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ModifyPasswordDlg</name>
    <message>
        <source>ModifyPasswordDlg</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>OldPassword</source>
        <translation>Old password</translation>
    </message>
    <message>
        <source>NewPassword</source>
        <translation>New password</translation>
    </message>
    <message>
        <source>ConfirmPassword</source>
        <translation>Confirm password</translation>
    </message>
</context>
<context>
    <name>OrvoPlayWindow::CBaseCameraPlaybackController</name>
    <message>
        <source>PlaybackFailed</source>
        <translation>Playback failed</translation>
    </message>
    <message>
        <source>OpeningSoundFailed</source>
        <translation>Failed to turn the sound on</translation>
    </message>
    <message>
        <source>FailedToSetVolumn</source>
        <translation>Failed to set the volume</translation>
    </message>
    <message>
        <source>CaptureFailed</source>
        <translation>Capture failed</translation>
    </message>
    <message>
        <source>StartingRecordingFailed</source>
        <translation>Failed to start recording</translation>
    </message>
    <message>
        <source>ClippingFailed</source>
        <translation>Clipping failed</translation>
    </message>
</context>
<context>
    <name>OrvoPlayWindow::CCameraPlaybackDelegate</name>
    <message>
        <source>PlaybackCompleted</source>
        <translation>Playback completed</translation>
    </message>
</context>
<context>
    <name>OrvoPlayWindow::CPatrolTableEditModel</name>
    <message>
        <source>Preset</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>StayTime</source>
        <translation>Stay time</translation>
    </message>
</context>
<context>
    <name>OrvoPlayWindow::CPatrolTableModel</name>
    <message>
        <source>Index</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>Patrol</source>
        <translation>Patrol</translation>
    </message>
    <message>
        <source>CallPatrol</source>
        <translation>Call patrol</translation>
    </message>
    <message>
        <source>EditPatrolNo</source>
        <translation>Edit patrol</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>StopCallingPatrol</source>
        <translation>Stop patrol</translation>
    </message>
</context>
<context>
    <name>OrvoPlayWindow::CPatternTableModel</name>
    <message>
        <source>Index</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Pattern</translation>
    </message>
    <message>
        <source>CallPattern</source>
        <translation>Call pattern</translation>
    </message>
    <message>
        <source>StartRecordingPattern</source>
        <translation>Record pattern</translation>
    </message>
    <message>
        <source>ClearPattern</source>
        <translation>Clear pattern</translation>
    </message>
    <message>
        <source>StopCallingPattern</source>
        <translation>Stop pattern</translation>
    </message>
    <message>
        <source>StopRecordingPattern</source>
        <translation>Stop recording</translation>
    </message>
</context>
<context>
    <name>OrvoPlayWindow::CPTZControl</name>
    <message>
        <source>Saving</source>
        <translation>Saving</translation>
    </message>
</context>
<context>
    <name>OrvoPlayWindow::CPlaybackMenuManager</name>
    <message>
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>FastForward</source>
        <translation>Fast forward</translation>
    </message>
    <message>
        <source>SlowForward</source>
        <translation>Slow forward</translation>
    </message>
    <message>
        <source>SingleFrame</source>
        <translation>Single frame</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>SwitchToLiveView</source>
        <translation>Back to live view</translation>
    </message>
    <message>
        <source>CloseDigitalZoom</source>
        <translation>Close digital zoom</translation>
    </message>
    <message>
        <source>OpenDigitalZoom</source>
        <translation>Open digital zoom</translation>
    </message>
    <message>
        <source>StopRecording</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>StartRecording</source>
        <translation>Start recording</translation>
    </message>
    <message>
        <source>CloseVoice</source>
        <translation>Sound off</translation>
    </message>
    <message>
        <source>AudioOn</source>
        <translation>Sound on</translation>
    </message>
</context>
<context>
    <name>OrvoPlayWindow::CSearchCameraFileController</name>
    <message>
        <source>SearchingTheFileFailed</source>
        <translation>Searching the files failed</translation>
    </message>
</context>
<context>
    <name>PasswordTip</name>
    <message>
        <source>PasswordTip</source>
        <translation>Password tip</translation>
    </message>
    <message>
        <source>YouCanUseACombinationOfNumbersLowercaseUppercaseAndSpecialCharacterForYourPasswordWithAtLeastTwoKindsOfThemContained</source>
        <translation>Use a combination of digits, lower-case letters, upper-case letters and special characters, with at least two kinds of them.</translation>
    </message>
    <message>
        <source>ValidPasswordRange8-16</source>
        <translation>8 to 16 characters.</translation>
    </message>
    <message>
        <source>ThePasswordCannotBeTheSameAsTheUserNameOrBeTheUserNameReversed</source>
        <translation>The password cannot be the user name or the user name reversed.</translation>
    </message>
</context>
<context>
    <name>PyrometerHistoryTempChart</name>
    <message>
        <source>PyrometerHistoryTempChart</source>
        <translation>History Temperature Chart</translation>
    </message>
</context>
<context>
    <name>PyrometerStorageWgt</name>
    <message>
        <source>PyrometerStorageWgt</source>
        <translation>Device Storage</translation>
    </message>
    <message>
        <source>FixesOfDevicesMsg</source>
        <translation>Device Storage</translation>
    </message>
    <message>
        <source>FashionTemperatureName</source>
        <translation>History Temperature</translation>
    </message>
    <message>
        <source>RinkButton</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>RemixSpaceButton</source>
        <translation>Clear History</translation>
    </message>
    <message>
        <source>NoorizationButton</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>ControllingPTZFailed</source>
        <translation>PTZ control failed</translation>
    </message>
    <message>
        <source>AuxiliaryFocusFailed</source>
        <translation>Auxiliary focus failed</translation>
    </message>
    <message>
        <source>LensInitializationFailed</source>
        <translation>Lens initialization failed</translation>
    </message>
    <message>
        <source>ManualTrackingFailed</source>
        <translation>Manual tracking failed</translation>
    </message>
    <message>
        <source>SettingThePresetFailed</source>
        <translation>Setting the preset failed</translation>
    </message>
    <message>
        <source>LoginFailed</source>
        <translation>Log-in failed</translation>
    </message>
    <message>
        <source>FailedToEditTheDevice</source>
        <translation>Failed to edit the device</translation>
    </message>
    <message>
        <source>TemperatureDetectionAlarm</source>
        <translation>Temperature alarm</translation>
    </message>
    <message>
        <source>RegionTemperatureDifferenceAlarm</source>
        <translation>Temperature difference alarm</translation>
    </message>
    <message>
        <source>TemperatureIntervalAolXiCcVW</source>
        <translation>Temperature interval alarm</translation>
    </message>
    <message>
        <source>DeviceOfflineAlarm</source>
        <translation>Device offline</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Processing...</translation>
    </message>
    <message>
        <source>NotChoosedCamera</source>
        <translation>No curve is shown</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>TheStartTimeCannotBeEqualOrLargerThanTheEndTime</source>
        <translation>The start time must be earlier than the end time.</translation>
    </message>
    <message>
        <source>CanOnlyInquireRecordsWithinOneMonth</source>
        <translation>Only records within one month can be searched.</translation>
    </message>
    <message>
        <source>SelectAPicture</source>
        <translation>Please select a picture.</translation>
    </message>
    <message>
        <source>PleaseSelectARecordFile</source>
        <translation>Please select a recording.</translation>
    </message>
    <message>
        <source>TheHighTemperatureuIEkCsoA</source>
        <translation> max</translation>
    </message>
    <message>
        <source>TheLowTemperatureDHmGCtpx</source>
        <translation> min</translation>
    </message>
    <message>
        <source>TheAverageTemperatureLrWRIyq</source>
        <translation> avg</translation>
    </message>
    <message>
        <source>TemperatureMeasuringPointsDJzIuymu</source>
        <translation> point</translation>
    </message>
    <message>
        <source>FailedToGetTheParameters</source>
        <translation>Failed to get the parameters</translation>
    </message>
    <message>
        <source>FailedToObtainCapacitySet</source>
        <translation>Failed to get the capabilities</translation>
    </message>
    <message>
        <source>SaveSuccess</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>SaveFailed</source>
        <translation>Save failed</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>ClearEventInfo</source>
        <translation>Clear every alarm of the list?</translation>
    </message>
</context>
<context>
    <name>RulerTempCurveCfgDlg</name>
    <message>
        <source>RulerTempCurveCfgDlg</source>
        <translation>Curve rules</translation>
    </message>
    <message>
        <source>TemperatureSelection</source>
        <translation>Selected</translation>
    </message>
</context>
<context>
    <name>SequenceChart</name>
    <message>
        <source>SequenceChart</source>
        <translation>Temperature chart</translation>
    </message>
</context>
<context>
    <name>SequenceChartM</name>
    <message>
        <source>SequenceChartM</source>
        <translation>Temperature curves</translation>
    </message>
</context>
<context>
    <name>SingleTempPreviewWindow</name>
    <message>
        <source>HighTempPreviewWindow</source>
        <translation>Temperature read-out</translation>
    </message>
</context>
<context>
    <name>TavoCommDialog::CActiveDeviceDialog</name>
    <message>
        <source>Weak</source>
        <translation>Weak</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Strong</source>
        <translation>Strong</translation>
    </message>
    <message>
        <source>PasswordCannotContainUserName</source>
        <translation>The password cannot contain the user name.</translation>
    </message>
    <message>
        <source>PasswordsDontMatch</source>
        <translation>The passwords do not match.</translation>
    </message>
    <message>
        <source>8To16DigitsTheCombinationShouldContainAtLeastTwoOfTheFollowingTypesNumbersUpperCaseLettersLowerCaseLettersSpecialCharactersAndSpace</source>
        <translation>8 to 16 characters, with at least two of: digits, upper-case letters, lower-case letters, special characters and space.</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Activate</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>TavoCommDialog::CTavoNetinfoDlg</name>
    <message>
        <source>SaveIPv6Settings</source>
        <translation>Save IPv6 settings</translation>
    </message>
    <message>
        <source>SaveIPv4Settings</source>
        <translation>Save IPv4 settings</translation>
    </message>
    <message>
        <source>PortNumberRange%1-%2</source>
        <translation>Port range: %1-%2. </translation>
    </message>
    <message>
        <source>IPAddressCannotBeEmpty</source>
        <translation>The IP address cannot be empty.</translation>
    </message>
    <message>
        <source>InvalidIPAddress</source>
        <translation>Invalid IP address.</translation>
    </message>
    <message>
        <source>SubnetMaskCannotBeEmpty</source>
        <translation>The subnet mask cannot be empty.</translation>
    </message>
    <message>
        <source>SubnetMaskIsInvalid</source>
        <translation>The subnet mask is invalid.</translation>
    </message>
    <message>
        <source>TheDefaultGatewayCannotBeEmpty</source>
        <translation>The default gateway cannot be empty.</translation>
    </message>
    <message>
        <source>IncorrectDefaultGateway</source>
        <translation>Incorrect default gateway.</translation>
    </message>
    <message>
        <source>TheIPv6AddressCannotBeEmpty</source>
        <translation>The IPv6 address cannot be empty.</translation>
    </message>
    <message>
        <source>TheIPv6AddressIsIllegal</source>
        <translation>The IPv6 address is invalid.</translation>
    </message>
    <message>
        <source>TheSubnetPrefixLengthShouldBeFrom%1To%2</source>
        <translation>The subnet prefix length must be from %1 to %2.</translation>
    </message>
    <message>
        <source>TheGatewayOfIPv6CannotBeEmpty</source>
        <translation>The IPv6 gateway cannot be empty.</translation>
    </message>
    <message>
        <source>TheGatewayOfIPv6IsIllegal</source>
        <translation>The IPv6 gateway is invalid.</translation>
    </message>
    <message>
        <source>ThePasswordCannotBeEmpty</source>
        <translation>The password cannot be empty.</translation>
    </message>
    <message>
        <source>EditingNetworkParametersCompleted</source>
        <translation>The network parameters were changed.</translation>
    </message>
    <message>
        <source>IncorrectPasswordRemaining%1PasswordAttempts</source>
        <translation>Wrong password, %1 attempts left</translation>
    </message>
    <message>
        <source>TheDeviceIsLockedPleaseTryAgainAfter%1Minutes</source>
        <translation>The device is locked; try again in %1 minutes</translation>
    </message>
    <message>
        <source>FailedToEditTheNetworkParameters</source>
        <translation>Failed to change the network parameters: </translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copied.</translation>
    </message>
</context>
<context>
    <name>TavoOnlineDevice</name>
    <message>
        <source>TavoOnlineDevice</source>
        <translation>Online Devices</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>TotalCount</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Activate</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TempSearchWidget</name>
    <message>
        <source>CurveSearchInfo</source>
        <translation>Curve search</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>ExportOriginalRecord</source>
        <translation>Export raw records</translation>
    </message>
</context>
<context>
    <name>UiAddDeviceDialog</name>
    <message>
        <source>CAddEncodeDialog</source>
        <translation>Add Device</translation>
    </message>
    <message>
        <source>AddingMode</source>
        <translation>Adding Mode</translation>
    </message>
    <message>
        <source>IPDomain</source>
        <translation>IP/Domain</translation>
    </message>
    <message>
        <source>IPSegment</source>
        <translation>IP Segment</translation>
    </message>
    <message>
        <source>Zirk</source>
        <translation>Cloud Pass-through</translation>
    </message>
    <message>
        <source>RS-485</source>
        <translation>RS-485</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>EndIP</source>
        <translation>End IP</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>ImportToGroup</source>
        <translation>Import to Group</translation>
    </message>
    <message>
        <source>SetTheDeviceNameAsTheGroupNameAndAddAllTheChannelsConnectedToTheDeviceToTheGroup</source>
        <translation>Set the device name as the group name and add all channels of the device to the group</translation>
    </message>
    <message>
        <source>AddAndNew</source>
        <translation>Add and New</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>TechnologyButton</source>
        <translation>Click the search icon in the table header to search for devices</translation>
    </message>
</context>
<context>
    <name>UiDeviceMgrFrame</name>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>TotalDeviceNum</source>
        <translation>Total devices</translation>
    </message>
</context>
<context>
    <name>UiExportDataDialog</name>
    <message>
        <source>ExportDataDialog</source>
        <translation>Export data</translation>
    </message>
    <message>
        <source>FilePath</source>
        <translation>File path</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>UiImportResource</name>
    <message>
        <source>Imported%1</source>
        <translation>Imported %1</translation>
    </message>
    <message>
        <source>ToBeImported</source>
        <translation>To Be Imported</translation>
    </message>
    <message>
        <source>SelectDevice</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Thumbnails</source>
        <translation>Thumbnails</translation>
    </message>
    <message>
        <source>ImportSelect</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>UiGroupResourceMgr</name>
    <message>
        <source>CResourceMgr</source>
        <translation>Resource management</translation>
    </message>
    <message>
        <source>AddGroup</source>
        <translation>Add group</translation>
    </message>
    <message>
        <source>DeleteGroup</source>
        <translation>Delete group</translation>
    </message>
    <message>
        <source>CreateGroupByDeviceName</source>
        <translation>By device name</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>UpdateCameraName</source>
        <translation>Update names</translation>
    </message>
    <message>
        <source>Resource of group.</source>
        <translation>Resources of the group</translation>
    </message>
</context>
<context>
    <name>UiGroupResourceTreeView</name>
    <message>
        <source>CGroupResourceMgr</source>
        <translation>Resource Management</translation>
    </message>
</context>
<context>
    <name>UiLogBackup</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>FilePath</source>
        <translation>File Path</translation>
    </message>
</context>
<context>
    <name>UiOverlayFrame</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>title</source>
        <translation>Title</translation>
    </message>
</context>
<context>
    <name>UiTempPreviewWindow</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>QIZEhxibNRaGfLpRe</source>
        <translation>Highest</translation>
    </message>
    <message>
        <source>BKvSIaxQszNcmxCtfJ</source>
        <translation>Lowest</translation>
    </message>
    <message>
        <source>ZdYeZEGPIxoeKEJNMQ</source>
        <translation>Average</translation>
    </message>
</context>
<context>
    <name>VedioChartWidget</name>
    <message>
        <source>Form</source>
        <translation>Recorded Video</translation>
    </message>
</context>
<context>
    <name>VedioSequenceChart</name>
    <message>
        <source>SequenceChart</source>
        <translation>Temperature chart</translation>
    </message>
</context>
<context>
    <name>clientframework::AddDeviceDialogTavo</name>
    <message>
        <source>TheNameIsRequired</source>
        <translation>The name is required.</translation>
    </message>
    <message>
        <source>AddressCannotBeEmpty</source>
        <translation>The address cannot be empty.</translation>
    </message>
    <message>
        <source>PortNumberRange%1-%2</source>
        <translation>Port range: %1-%2. </translation>
    </message>
    <message>
        <source>UserNameCannotBeEmpty</source>
        <translation>The user name cannot be empty.</translation>
    </message>
    <message>
        <source>ThePasswordCannotBeEmpty</source>
        <translation>The password cannot be empty.</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
</context>
<context>
    <name>clientframework::AddDeviceDialogTavoBatch</name>
    <message>
        <source>UserNameCannotBeEmpty</source>
        <translation>The user name cannot be empty.</translation>
    </message>
    <message>
        <source>ThePasswordCannotBeEmpty</source>
        <translation>The password cannot be empty.</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
</context>
<context>
    <name>clientframework::AlarmPicWidget</name>
    <message>
        <source>NoPicture</source>
        <translation>No picture</translation>
    </message>
    <message>
        <source>FailedToGetThePicture</source>
        <translation>Failed to get the picture. </translation>
    </message>
    <message>
        <source>PleaseSetThePictureStorageFirst</source>
        <translation>Please set up the picture storage first.</translation>
    </message>
    <message>
        <source>SetupStoragePlanFirst</source>
        <translation>Please set up the storage plan first.</translation>
    </message>
</context>
<context>
    <name>clientframework::CAlarmLogSearchWidget</name>
    <message>
        <source>PleaseSelectAGroup</source>
        <translation>Please select a group.</translation>
    </message>
</context>
<context>
    <name>clientframework::PictureWnd</name>
    <message>
        <source>Downloading</source>
        <translation>Downloading...</translation>
    </message>
    <message>
        <source>FailedToGetThePicture</source>
        <translation>Failed to get the picture. </translation>
    </message>
    <message>
        <source>SelectFilePath</source>
        <translation>Select a folder</translation>
    </message>
    <message>
        <source>DownloadingAlarmPictureFailed</source>
        <translation>Saving the alarm picture failed. </translation>
    </message>
    <message>
        <source>ErrorCode%1</source>
        <translation>Error code: %1</translation>
    </message>
</context>
<context>
    <name>clientframework::AlarmMainWidget</name>
    <message>
        <source>Real-timeEvent</source>
        <translation>Real-time events</translation>
    </message>
    <message>
        <source>AlarmEventQueryName</source>
        <translation>Alarm log</translation>
    </message>
    <message>
        <source>DiagnosticEventQueName</source>
        <translation>Device event log</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
</context>
<context>
    <name>clientframework::CAboutDialog</name>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>RightsReserved</source>
        <translation>© 2026 Varnok Atelon. All rights reserved.</translation>
    </message>
</context>
<context>
    <name>clientframework::CAddDeviceDialog</name>
    <message>
        <source>Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>TheNameIsRequired</source>
        <translation>The name is required.</translation>
    </message>
    <message>
        <source>ThePasswordCannotBeEmpty</source>
        <translation>The password cannot be empty.</translation>
    </message>
    <message>
        <source>AddressCannotBeEmpty</source>
        <translation>The address cannot be empty.</translation>
    </message>
    <message>
        <source>InvalidIPAddress</source>
        <translation>Invalid IP address.</translation>
    </message>
    <message>
        <source>PortNumberRange%1-%2</source>
        <translation>Port range: %1-%2. </translation>
    </message>
    <message>
        <source>UserNameCannotBeEmpty</source>
        <translation>The user name cannot be empty.</translation>
    </message>
    <message>
        <source>YouCantUseIPAddressesInDifferentNetSegment</source>
        <translation>The start and end IP addresses must be in the same network segment.</translation>
    </message>
    <message>
        <source>TheEndIpCanNotBeSmallerThanTheStartIp</source>
        <translation>The end IP cannot be smaller than the start IP.</translation>
    </message>
    <message>
        <source>RMS485Msg</source>
        <translation>Devices are searched on the serial port set in the system configuration</translation>
    </message>
    <message>
        <source>WhenAddingTheDeviceTheDefaultIsPort8000WhenAddingTheAlarmSeriesDevicePleaseModifyItToPort80</source>
        <translation>The default port is 8000; for an alarm series device change it to 80.</translation>
    </message>
    <message>
        <source>CreateGroupWithDeviceIP</source>
        <translation>Create a group named after each device&apos;s IP address and add all its channels to it</translation>
    </message>
    <message>
        <source>SetTheDeviceNameAsTheGroupNameAndAddAllTheChannelsConnectedToTheDeviceToTheGroup</source>
        <translation>Set the device name as the group name and add all channels of the device to the group</translation>
    </message>
    <message>
        <source>StartIP</source>
        <translation>Start IP</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Zirk</source>
        <translation>Cloud Pass-through</translation>
    </message>
    <message>
        <source>IPDomain</source>
        <translation>IP/Domain</translation>
    </message>
</context>
<context>
    <name>clientframework::CAddGroup</name>
    <message>
        <source>PleaseSelectADevice</source>
        <translation>Please select a device.</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Processing…</translation>
    </message>
</context>
<context>
    <name>clientframework::CAlarmModel</name>
    <message>
        <source>Index</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>EventSource</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>EventType</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>EventTime</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>EventDetail</source>
        <translation>Details</translation>
    </message>
</context>
<context>
    <name>clientframework::CBroadcastDlg</name>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>FailedToStartBroadcasting</source>
        <translation>failed to start broadcasting: </translation>
    </message>
    <message>
        <source>DeviceDisconnected</source>
        <translation>the device is disconnected.</translation>
    </message>
    <message>
        <source>StartingBroadcastingSucceeded</source>
        <translation>broadcasting started.</translation>
    </message>
    <message>
        <source>TheFollowingEncodingFormat%1IsNotSupported</source>
        <translation> Supported audio encodings: %1</translation>
    </message>
    <message>
        <source>StoppingBroadcastingSucceeded</source>
        <translation>broadcasting stopped.</translation>
    </message>
    <message>
        <source>FailedToStopBroadcasting</source>
        <translation>failed to stop broadcasting.</translation>
    </message>
</context>
<context>
    <name>clientframework::CCSVLogController</name>
    <message>
        <source>PleaseSelectTheFileToImport</source>
        <translation>Please select the file to import.</translation>
    </message>
</context>
<context>
    <name>clientframework::CCSVParser</name>
    <message>
        <source>Processing</source>
        <translation>Processing...</translation>
    </message>
</context>
<context>
    <name>clientframework::CCheckedEncodeGroupModel</name>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
</context>
<context>
    <name>clientframework::CClientLogModel</name>
    <message>
        <source>OperationTime</source>
        <translation>Operation Time</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>LogType</source>
        <translation>Log Type</translation>
    </message>
    <message>
        <source>LogDescription</source>
        <translation>Log Description</translation>
    </message>
    <message>
        <source>DeviceName</source>
        <translation>Device Name</translation>
    </message>
    <message>
        <source>DeviceType</source>
        <translation>Device Type</translation>
    </message>
    <message>
        <source>GroupName</source>
        <translation>Group Name</translation>
    </message>
    <message>
        <source>ObjectName</source>
        <translation>Object Name</translation>
    </message>
    <message>
        <source>ObjectType</source>
        <translation>Object Type</translation>
    </message>
    <message>
        <source>DetailInfo</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operation</translation>
    </message>
</context>
<context>
    <name>clientframework::CComDeviceSerachModel</name>
    <message>
        <source>Technologykyukh</source>
        <translation>Device ID</translation>
    </message>
    <message>
        <source>Thename</source>
        <translation>Name</translation>
    </message>
</context>
<context>
    <name>clientframework::CCommonGuide</name>
    <message>
        <source>NoLongerRemindhGGFHuFPSLRxrl</source>
        <translation>Do not remind me again</translation>
    </message>
    <message>
        <source>ToOpenItKcyerpLErEqseehs</source>
        <translation>Switch it on</translation>
    </message>
</context>
<context>
    <name>clientframework::CComponentManager</name>
    <message>
        <source>MainView</source>
        <translation>Main view</translation>
    </message>
    <message>
        <source>RealtimePreviewOfMonzPXAJCFH</source>
        <translation>Live preview of the cameras</translation>
    </message>
    <message>
        <source>AlarmApplication</source>
        <translation>Alarm center</translation>
    </message>
    <message>
        <source>RealtimeAlarmListDisBMohmhFH</source>
        <translation>List of real-time alarms and the alarm log</translation>
    </message>
    <message>
        <source>HistoricalTemperatureQuery</source>
        <translation>Temperature history</translation>
    </message>
    <message>
        <source>QueryTheHistoricalTeTmCqhic</source>
        <translation>Search the temperature history of the measuring targets</translation>
    </message>
</context>
<context>
    <name>clientframework::CControlPanelManager</name>
    <message>
        <source>OperationAndControl</source>
        <translation>Operation and control</translation>
    </message>
    <message>
        <source>MaintenanceAndManagement</source>
        <translation>Maintenance and management</translation>
    </message>
</context>
<context>
    <name>clientframework::CCopytoDlg</name>
    <message>
        <source>CopyTo</source>
        <translation>Copy to</translation>
    </message>
    <message>
        <source>Copy%1OfTheParametersToOtherObjects</source>
        <translation>Copy the parameters of %1 to other objects</translation>
    </message>
    <message>
        <source>PleaseChooseTheItemToCopy</source>
        <translation>Please choose the items to copy.</translation>
    </message>
</context>
<context>
    <name>clientframework::CDeviceCombinationModel</name>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
</context>
<context>
    <name>clientframework::CDeviceListModel</name>
    <message>
        <source>TheAlias</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>DeviceType</source>
        <translation>Device Type</translation>
    </message>
</context>
<context>
    <name>clientframework::CDeviceMgrFrame</name>
    <message>
        <source>OnlineDevice</source>
        <translation>Online Device</translation>
    </message>
    <message>
        <source>DeivceCounts%1</source>
        <translation>Total: %1</translation>
    </message>
    <message>
        <source>TheDeviceIsOffline</source>
        <translation>The device is offline.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>AreYouSureYouWantToDeleteSelected%1Device</source>
        <translation>Are you sure you want to delete the %1 selected device(s)?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>FailedToEditTheDevice</source>
        <translation>Failed to edit the device: </translation>
    </message>
    <message>
        <source>NameAlreadyExists</source>
        <translation>the name already exists.</translation>
    </message>
    <message>
        <source>ParametersModificationSuccess</source>
        <translation>Parameters modified.</translation>
    </message>
    <message>
        <source>ClickingUpTheRighMsg</source>
        <translation>Click the refresh icon at the top right to search for devices.</translation>
    </message>
    <message>
        <source>PleaseInsertUSBButton</source>
        <translation>Please insert the USB to RS-485 adapter.</translation>
    </message>
    <message>
        <source>SearchingMsg</source>
        <translation>Searching...</translation>
    </message>
    <message>
        <source>NotSearchForDevicMsg</source>
        <translation>No device found.</translation>
    </message>
    <message>
        <source>RMS485Msg</source>
        <translation>Check the RS-485 wiring and the serial settings of the system configuration.</translation>
    </message>
    <message>
        <source>AddingDeviceFailed</source>
        <translation>Failed to add the device: </translation>
    </message>
    <message>
        <source>NameCanNotBeEmpty</source>
        <translation>the name cannot be empty.</translation>
    </message>
    <message>
        <source>TheConductOfTheWMsg</source>
        <translation>Export Raw Temperature Data</translation>
    </message>
    <message>
        <source>FixesOfDevicesMsg</source>
        <translation>Device Storage</translation>
    </message>
</context>
<context>
    <name>clientframework::CDeviceMgrModel</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>ConnectionType</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>NetworkParameters</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>SerialNumber</source>
        <translation>Serial Number</translation>
    </message>
    <message>
        <source>SafeLevel</source>
        <translation>Security Level</translation>
    </message>
    <message>
        <source>ResourceUsageStatus</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operation</translation>
    </message>
</context>
<context>
    <name>clientframework::CDiskInfoWidget</name>
    <message>
        <source>TotalCapacity</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>UseableSize</source>
        <translation>Free</translation>
    </message>
</context>
<context>
    <name>clientframework::CExportDataDialog</name>
    <message>
        <source>FilePath</source>
        <translation>File path</translation>
    </message>
    <message>
        <source>SelectFileToExport</source>
        <translation>Select the file to export to</translation>
    </message>
</context>
<context>
    <name>clientframework::CFileMenu</name>
    <message>
        <source>OpenCapturedPicture</source>
        <translation>Open captured pictures</translation>
    </message>
    <message>
        <source>OpenVideoFile</source>
        <translation>Open recordings</translation>
    </message>
    <message>
        <source>OpenLogFile</source>
        <translation>Open log file</translation>
    </message>
</context>
<context>
    <name>clientframework::CFullScreenLockWidget</name>
    <message>
        <source>AddLock</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Unlock</translation>
    </message>
</context>
<context>
    <name>clientframework::CFullScreenNotifyWidget</name>
    <message>
        <source>QuitFullScreen</source>
        <translation>Exit full screen</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>Lock</translation>
    </message>
</context>
<context>
    <name>clientframework::CGroupListModel</name>
    <message>
        <source>TheAlias</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>NetworkParameters</source>
        <translation>Network Parameters</translation>
    </message>
    <message>
        <source>SerialNumber</source>
        <translation>Serial No.</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Configure</translation>
    </message>
</context>
<context>
    <name>clientframework::CGroupResModel</name>
    <message>
        <source>Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>EncodingChannel</source>
        <translation>Encoding channels</translation>
    </message>
</context>
<context>
    <name>clientframework::CImportResource</name>
    <message>
        <source>Imported%1</source>
        <translation>Imported %1</translation>
    </message>
    <message>
        <source>EncodingChannels</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Resource</source>
        <translation>Resources</translation>
    </message>
    <message>
        <source>Thumbnails</source>
        <translation>Thumbnails</translation>
    </message>
    <message>
        <source>List</source>
        <translation>List</translation>
    </message>
    <message>
        <source>CollapseAll</source>
        <translation>Collapse All</translation>
    </message>
    <message>
        <source>ExpandAll</source>
        <translation>Expand All</translation>
    </message>
    <message>
        <source>PleaseSelectAChannel</source>
        <translation>Please select a channel.</translation>
    </message>
    <message>
        <source>ImportingSucceeded</source>
        <translation>Imported.</translation>
    </message>
    <message>
        <source>TheNameIsRequired</source>
        <translation>The name is required.</translation>
    </message>
</context>
<context>
    <name>clientframework::CChannelCaptureList</name>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
</context>
<context>
    <name>Glimmet::CPictureGroup</name>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
</context>
<context>
    <name>clientframework::CGroupResourceMgr</name>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>ResourcesOfGroup%1</source>
        <translation>Resources of %1</translation>
    </message>
    <message>
        <source>EncodingChannelResourcesOfGroup%1</source>
        <translation>Channels of %1</translation>
    </message>
    <message>
        <source>ModifyCamera</source>
        <translation>Modify camera</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Saved.</translation>
    </message>
    <message>
        <source>TheDeviceIsOffline</source>
        <translation>The device is offline.</translation>
    </message>
    <message>
        <source>DeviceManagement</source>
        <translation>Device management</translation>
    </message>
    <message>
        <source>TheManagementOfTheDevicesAndGroupsAddingDeletingandTheConfigurationOfTheResources</source>
        <translation>Adding, deleting and configuring devices, groups and their resources</translation>
    </message>
</context>
<context>
    <name>clientframework::CGroupResourceTreeView</name>
    <message>
        <source>MoveUp</source>
        <translation>Move Up</translation>
    </message>
    <message>
        <source>MoveDown</source>
        <translation>Move Down</translation>
    </message>
    <message>
        <source>New</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>UpdateCameraName</source>
        <translation>Update Camera Names</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>TheOperationWillDeleteAllTheResourcesInTheGroupAreYouSureToDelete</source>
        <translation>This deletes every resource in the group. Delete it?</translation>
    </message>
    <message>
        <source>TheNameIsRequired</source>
        <translation>A name is required.</translation>
    </message>
    <message>
        <source>CreateGroupByDeviceName</source>
        <translation>Create Groups by Device Name</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Processing…</translation>
    </message>
</context>
<context>
    <name>clientframework::CGuideHilightWidget</name>
    <message>
        <source>Know</source>
        <translation>Got it</translation>
    </message>
</context>
<context>
    <name>clientframework::CHelpMenu</name>
    <message>
        <source>UserManual</source>
        <translation>User manual</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>OpenSourceSoftwareLicenses</source>
        <translation>Open source software licenses</translation>
    </message>
    <message>
        <source>CannotFindTheUserManual</source>
        <translation>The user manual cannot be found.</translation>
    </message>
    <message>
        <source>TheUserManualCannotBeOpened</source>
        <translation>The user manual could not be opened. You can open it by hand: %1</translation>
    </message>
    <message>
        <source>ErrorAWHJRPNI</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>OpeningUserManualFaiLoqtGRv</source>
        <translation>No address of the online manual is set.</translation>
    </message>
    <message>
        <source>Open failed.Please cMsg</source>
        <translation>Could not open %1. Please copy the address and open it in a browser.</translation>
    </message>
    <message>
        <source>Caution</source>
        <translation>Caution</translation>
    </message>
    <message>
        <source>CopyTheAddressiknVYxloHu</source>
        <translation>Copy the address</translation>
    </message>
    <message>
        <source>Succeeded</source>
        <translation>Succeeded</translation>
    </message>
    <message>
        <source>CopySuccessful</source>
        <translation>The address was copied.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>CopyFailed</source>
        <translation>The address could not be copied.</translation>
    </message>
</context>
<context>
    <name>clientframework::CHighTempConfigDlg</name>
    <message>
        <source>WechattestingparamName</source>
        <translation>Thermometry parameters</translation>
    </message>
    <message>
        <source>Onecoloremissivity</source>
        <translation>Emissivity</translation>
    </message>
    <message>
        <source>TechnologyName1</source>
        <translation>Temperature unit</translation>
    </message>
    <message>
        <source>Ring timeName</source>
        <translation>Response time</translation>
    </message>
    <message>
        <source>Dual-coloringIsAllName</source>
        <translation>Signal attenuation</translation>
    </message>
    <message>
        <source>Fix the burglaryName</source>
        <translation>Upper limit alarm</translation>
    </message>
    <message>
        <source>Link Call the PoliceName</source>
        <translation>Lower limit alarm</translation>
    </message>
    <message>
        <source>The start of massprName</source>
        <translation>Span start</translation>
    </message>
    <message>
        <source>The terminal value oName</source>
        <translation>Span end</translation>
    </message>
    <message>
        <source>I/O1:SimulatingMasName</source>
        <translation>Analog output 1</translation>
    </message>
    <message>
        <source>I/PO2SimulatesMassName</source>
        <translation>Analog output 2</translation>
    </message>
    <message>
        <source>TheCoefficientOfTName</source>
        <translation>Two-colour slope</translation>
    </message>
    <message>
        <source>DegreeC</source>
        <translation>Celsius (℃)</translation>
    </message>
    <message>
        <source>DegreeF</source>
        <translation>Fahrenheit (℉)</translation>
    </message>
    <message>
        <source>LearningThermologsMsg</source>
        <translation>Reading the parameters failed</translation>
    </message>
    <message>
        <source>CannotBeEmpty</source>
        <translation>Cannot be empty</translation>
    </message>
    <message>
        <source>TheInputRangeIs</source>
        <translation>The input range is </translation>
    </message>
</context>
<context>
    <name>clientframework::CImportGroupResModel</name>
    <message>
        <source>Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>clientframework::CLoadLogFile</name>
    <message>
        <source>OpenLogFile</source>
        <translation>Open Log File</translation>
    </message>
    <message>
        <source>LogFile</source>
        <translation>Log File</translation>
    </message>
    <message>
        <source>LogFileFormatMismatch</source>
        <translation>The file is not a log backup of a format this program reads.</translation>
    </message>
    <message>
        <source>OpeningFileFailed</source>
        <translation>Opening the file failed.</translation>
    </message>
</context>
<context>
    <name>clientframework::CLocalLogController</name>
    <message>
        <source>ImportingFailed</source>
        <translation>Importing failed.</translation>
    </message>
    <message>
        <source>FailedItems</source>
        <translation>Failed items:</translation>
    </message>
</context>
<context>
    <name>clientframework::CLocalLogWidget</name>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Processing...</translation>
    </message>
    <message>
        <source>FileDoesNotExist</source>
        <translation>The file does not exist.</translation>
    </message>
    <message>
        <source>NoLogToBackup</source>
        <translation>There are no logs to back up.</translation>
    </message>
    <message>
        <source>TheFormatIsNotSupported</source>
        <translation>The format is not supported.</translation>
    </message>
    <message>
        <source>TheFileIsOpenedPleaseCloseItAndTryAgain</source>
        <translation>The file is open in another program. Please close it and try again.</translation>
    </message>
    <message>
        <source>OpeningFileFailed</source>
        <translation>Opening the file failed.</translation>
    </message>
    <message>
        <source>BackupingSucceeded</source>
        <translation>Backup succeeded.</translation>
    </message>
    <message>
        <source>UnknownError</source>
        <translation>Unknown error.</translation>
    </message>
</context>
<context>
    <name>clientframework::CLockWnd</name>
    <message>
        <source>Unlock</source>
        <translation>Unlock</translation>
    </message>
</context>
<context>
    <name>clientframework::CLogBackup</name>
    <message>
        <source>BackupLog</source>
        <translation>Back Up Logs</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Back Up</translation>
    </message>
    <message>
        <source>SelectLogFileForBackup</source>
        <translation>Select the Backup File</translation>
    </message>
    <message>
        <source>FilePathCannotBeEmpty</source>
        <translation>The file path cannot be empty.</translation>
    </message>
    <message>
        <source>TheFilePathIsTooLong</source>
        <translation>The file path is too long.</translation>
    </message>
</context>
<context>
    <name>clientframework::CLogFilterWidget</name>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
</context>
<context>
    <name>clientframework::CLoginFrame</name>
    <message>
        <source>Welcome</source>
        <translation>Welcome</translation>
    </message>
    <message>
        <source>Auto-Login</source>
        <translation>Auto-login</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>PleaseCreateASuperUserBeforeProceeding</source>
        <translation>Please create a super user before proceeding.</translation>
    </message>
    <message>
        <source>SuperUserName</source>
        <translation>Super user name</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>ConfirmPassword</source>
        <translation>Confirm password</translation>
    </message>
    <message>
        <source>TheUserHasNoPermission</source>
        <translation>The current user has no permission for this.</translation>
    </message>
    <message>
        <source>UserNameCannotBeEmpty</source>
        <translation>The user name cannot be empty.</translation>
    </message>
    <message>
        <source>ThePasswordCannotBeEmpty</source>
        <translation>The password cannot be empty.</translation>
    </message>
    <message>
        <source>TheConfirmPasswordIsRequired</source>
        <translation>Please confirm the password.</translation>
    </message>
    <message>
        <source>PasswordsDontMatch</source>
        <translation>The passwords do not match.</translation>
    </message>
    <message>
        <source>TheUserDoesntExist</source>
        <translation>The user does not exist.</translation>
    </message>
    <message>
        <source>IncorrectPassword</source>
        <translation>Incorrect password.</translation>
    </message>
    <message>
        <source>TheIPAddressIsInvalid</source>
        <translation>The IP address is invalid.</translation>
    </message>
    <message>
        <source>PortNumberCannotBeEmpty</source>
        <translation>The port number cannot be empty.</translation>
    </message>
    <message>
        <source>PortNumberIsOutOfRange</source>
        <translation>The port number must be between 1 and 65535.</translation>
    </message>
    <message>
        <source>LoggingIntoTheZOVFailed</source>
        <translation>Failed to connect to the service.</translation>
    </message>
    <message>
        <source>TheLoginSessionExpiredAndCouldNotBeRenewed</source>
        <translation>The log-in session expired and could not be renewed. Check that the service is running, then try again.</translation>
    </message>
    <message>
        <source>Auto-loginEnabled</source>
        <translation>Automatic log-in is on.</translation>
    </message>
    <message>
        <source>Auto-loginDisabled</source>
        <translation>Automatic log-in is off.</translation>
    </message>
</context>
<context>
    <name>clientframework::CMWController</name>
    <message>
        <source>TheWindowNumberDoesntFitTheCustomWindowDivision</source>
        <translation>The number of windows doesn&apos;t fit the custom window division.</translation>
    </message>
</context>
<context>
    <name>clientframework::CMWLiveViewController</name>
    <message>
        <source>FailedToLogOnToDevice</source>
        <translation>Failed to log on to the device.</translation>
    </message>
</context>
<context>
    <name>clientframework::CMainDragFrame</name>
    <message>
        <source>StopItNow</source>
        <translation> Stop it now?</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>clientframework::CMainViewContainer</name>
    <message>
        <source>SystemResourceIsNotEnoughAllTheLiveViewIsStopped</source>
        <translation>System resources are low: all live view was stopped.</translation>
    </message>
    <message>
        <source>NoEnoughDiskSpaceForRecording</source>
        <translation>Not enough disk space: recording was stopped.</translation>
    </message>
</context>
<context>
    <name>clientframework::CMainViewMulit</name>
    <message>
        <source>MainView</source>
        <translation>Main view</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>RealtimeTemperatureCuLfRVjg</source>
        <translation>Real-time temperature curve</translation>
    </message>
    <message>
        <source>HistoricalTemperatureQuery</source>
        <translation>Temperature history</translation>
    </message>
    <message>
        <source>TemperatureCurve</source>
        <translation>Temperature curve</translation>
    </message>
    <message>
        <source>TemperatureProfileCouzbXimjf</source>
        <translation>Curve rules</translation>
    </message>
    <message>
        <source>AddCustomWindowDivision</source>
        <translation>Add custom division</translation>
    </message>
    <message>
        <source>EditCustomWindowDivision</source>
        <translation>Edit custom division</translation>
    </message>
    <message>
        <source>TheDeviceIsOffline</source>
        <translation>The device is offline.</translation>
    </message>
    <message>
        <source>TheNameIsRequired</source>
        <translation>A name is required.</translation>
    </message>
    <message>
        <source>CancelTheMute</source>
        <translation>Sound on</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Muted</translation>
    </message>
    <message>
        <source>QuitFullScreen</source>
        <translation>Exit full screen</translation>
    </message>
    <message>
        <source>FullScreen</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Thermometry</source>
        <translation>Temperature</translation>
    </message>
</context>
<context>
    <name>clientframework::CMainWindowTitle</name>
    <message>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>clientframework::CModifyPasswordDlg</name>
    <message>
        <source>ChangePassword</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>TheOldPasswordCannotBeEmpty</source>
        <translation>The old password cannot be empty.</translation>
    </message>
    <message>
        <source>TheNewPasswordCannotBeEmpty</source>
        <translation>The new password cannot be empty.</translation>
    </message>
    <message>
        <source>TheConfirmPasswordIsRequired</source>
        <translation>Please confirm the password.</translation>
    </message>
    <message>
        <source>PasswordsDontMatch</source>
        <translation>The passwords do not match.</translation>
    </message>
    <message>
        <source>ChangingPasswordFailed</source>
        <translation>Failed to change the password: </translation>
    </message>
    <message>
        <source>PasswordChanged</source>
        <translation>The password was changed.</translation>
    </message>
    <message>
        <source>ThePasswordCannotBeTheSameAsTheUserNameOrBeTheUserNameReversed</source>
        <translation>The password cannot be the user name or the user name reversed.</translation>
    </message>
    <message>
        <source>8To16DigitsTheCombinationShouldContainAtLeastTwoOfTheFollowingTypesNumbersUpperCaseLettersLowerCaseLettersSpecialCharactersAndSpace</source>
        <translation>8 to 16 characters, with at least two of: digits, upper-case letters, lower-case letters, special characters and space.</translation>
    </message>
</context>
<context>
    <name>clientframework::COrvoApplication</name>
    <message>
        <source>ClientIsAlreadyRunning</source>
        <translation>The client is already running.</translation>
    </message>
    <message>
        <source>MonitorResolutionLessThan%1%2SureToContinue</source>
        <translation>The screen is smaller than %1 x %2. Continue anyway?</translation>
    </message>
    <message>
        <source>InitializingPleaseWait</source>
        <translation>Initializing, please wait </translation>
    </message>
    <message>
        <source>LoggingIntoTheZOVFailed</source>
        <translation>The log-in failed.</translation>
    </message>
</context>
<context>
    <name>clientframework::CPanelLeftWidget</name>
    <message>
        <source>SoftwareApplication</source>
        <translation>Applications</translation>
    </message>
</context>
<context>
    <name>clientframework::CPanelTabScene</name>
    <message>
        <source>FourthLiveView</source>
        <translation>FourthLiveView</translation>
    </message>
</context>
<context>
    <name>clientframework::CPanelWidget</name>
    <message>
        <source>DeviceManagement</source>
        <translation>Device management</translation>
    </message>
    <message>
        <source>AccountManagement</source>
        <translation>Account management</translation>
    </message>
    <message>
        <source>SystemParamConfig</source>
        <translation>System settings</translation>
    </message>
    <message>
        <source>LogManagement</source>
        <translation>Log management</translation>
    </message>
</context>
<context>
    <name>clientframework::CPasswordLevelWidget</name>
    <message>
        <source>Weak</source>
        <translation>Weak</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Strong</source>
        <translation>Strong</translation>
    </message>
</context>
<context>
    <name>clientframework::CPictureSaveGuide</name>
    <message>
        <source>IfThePictureStorageIvMKKajrI</source>
        <translation>Alarm pictures are not saved. Switch on alarm picture saving?</translation>
    </message>
</context>
<context>
    <name>clientframework::CPictureSaveHilightWidget</name>
    <message>
        <source>EnableSavingAlarmPicMBIbJHvR</source>
        <translation>Switch it on here</translation>
    </message>
</context>
<context>
    <name>clientframework::CQuitDialog</name>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>ExitNow</source>
        <translation>Exit now?</translation>
    </message>
    <message>
        <source>ExitTheServerSynchronously</source>
        <translation>Stop the service as well</translation>
    </message>
    <message>
        <source>EventInformationIsNoLongerReceivedAfterExitingTheServer</source>
        <translation>Once the service has stopped, no more events are received.</translation>
    </message>
</context>
<context>
    <name>clientframework::CSplitBtnContainerView</name>
    <message>
        <source>CancelTheResident</source>
        <translation>Remove from Tool Bar</translation>
    </message>
</context>
<context>
    <name>clientframework::CStartUpObject</name>
    <message>
        <source>LoggingIntoTheZOVFailed</source>
        <translation>Failed to connect to the service.</translation>
    </message>
    <message>
        <source>TheServiceIsCurrentlyBeingInitializedItMayBeWorkingOnADatabaseUpgradeOrImportThisProcessMayTakeAFewMinutes</source>
        <translation>The service is initialising (perhaps upgrading or importing its database). This may take a few minutes.</translation>
    </message>
</context>
<context>
    <name>clientframework::CStateLabel</name>
    <message>
        <source>Network</source>
        <translation>Network </translation>
    </message>
    <message>
        <source>CPU:</source>
        <translation>CPU: </translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Memory </translation>
    </message>
</context>
<context>
    <name>clientframework::CSysOptAlarmSettings</name>
    <message>
        <source>OpenAudioFile</source>
        <translation>Open a sound file</translation>
    </message>
    <message>
        <source>AudioFiles</source>
        <translation>Sound files</translation>
    </message>
</context>
<context>
    <name>clientframework::CSysOptFileSettings</name>
    <message>
        <source>InsufficientHDDSpaceForFiles</source>
        <translation>The video folder is short of space.</translation>
    </message>
    <message>
        <source>NoEnoughSpaceInPictureFilesDirectory</source>
        <translation>The picture folder is short of space.</translation>
    </message>
    <message>
        <source>NoEnoughHDDSpace</source>
        <translation>The device temperature folder is short of space.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>SharedFoldersAreNotSupported</source>
        <translation>Shared folders are not supported.</translation>
    </message>
    <message>
        <source>DoYouStillWantToSaveInTheCurrentPaths</source>
        <translation>Save in these folders anyway?</translation>
    </message>
</context>
<context>
    <name>clientframework::CSysOptPreviewAndImage</name>
    <message>
        <source>FullScreen</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>OriginalResolution</source>
        <translation>Original resolution</translation>
    </message>
    <message>
        <source>ShortestDelay</source>
        <translation>Shortest delay</translation>
    </message>
    <message>
        <source>Balanced</source>
        <translation>Balanced</translation>
    </message>
    <message>
        <source>Fluency</source>
        <translation>Smoothest</translation>
    </message>
</context>
<context>
    <name>clientframework::CSysOptRs485Settings</name>
    <message>
        <source>NoCheckName</source>
        <translation>None</translation>
    </message>
    <message>
        <source>QueCheckName</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>PupeyCheckName</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>OpName</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>LeavesName</source>
        <translation>On</translation>
    </message>
</context>
<context>
    <name>clientframework::CSysOptSysInfo</name>
    <message>
        <source>Minutes</source>
        <translation>min</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>s</translation>
    </message>
    <message>
        <source>MillisecondName</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximise</translation>
    </message>
    <message>
        <source>FullScreenMaximum</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Year</source>
        <translation> years</translation>
    </message>
    <message>
        <source>6Months</source>
        <translation>6 months</translation>
    </message>
    <message>
        <source>MonthsDGxcJdGw</source>
        <translation>3 months</translation>
    </message>
    <message>
        <source>OneMonth</source>
        <translation>1 month</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Best</translation>
    </message>
    <message>
        <source>Better</source>
        <translation>Better</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>CIquFpdCl</source>
        <translation>Celsius (°C)</translation>
    </message>
    <message>
        <source>DegreesFahrenheitlIhrczCprZa</source>
        <translation>Fahrenheit (°F)</translation>
    </message>
    <message>
        <source>KelvinKIVkWAcJKgFbyePT</source>
        <translation>Kelvin (K)</translation>
    </message>
    <message>
        <source>From%1To%2</source>
        <translation>From %1 to %2</translation>
    </message>
    <message>
        <source>DiskSpaceOshkYwBcxF</source>
        <translation>of disk space a day</translation>
    </message>
    <message>
        <source>OneRuleOccupiesAboutRtvhkWCA</source>
        <translation>One rule takes about</translation>
    </message>
    <message>
        <source>ThermometerIsUsedName</source>
        <translation>One pyrometer takes about</translation>
    </message>
</context>
<context>
    <name>clientframework::CSystemMenuWidget</name>
    <message>
        <source>ModifyPassword</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>SwitchUser</source>
        <translation>Switch user</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Tool</source>
        <translation>Tool</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>DisableAuto-Login</source>
        <translation>Disable automatic log-in</translation>
    </message>
    <message>
        <source>EnableAuto-login</source>
        <translation>Enable automatic log-in</translation>
    </message>
    <message>
        <source>Auto-loginEnabled</source>
        <translation>Automatic log-in is on.</translation>
    </message>
    <message>
        <source>Auto-loginDisabled</source>
        <translation>Automatic log-in is off.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>AreYouSureYouWantToSwitchUser</source>
        <translation>Are you sure you want to switch the user?</translation>
    </message>
</context>
<context>
    <name>clientframework::CSystemOptionWidget</name>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>StorageK7JDX7LB</source>
        <translation>Picture storage</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>RS-485</source>
        <translation>RS-485</translation>
    </message>
    <message>
        <source>EnterintegerranMsg</source>
        <translation>Enter a whole number in range</translation>
    </message>
    <message>
        <source>FailedToLoad%1</source>
        <translation>Failed to load %1</translation>
    </message>
    <message>
        <source>TheSettingsAreSaved</source>
        <translation>The settings are saved.</translation>
    </message>
    <message>
        <source>NewSystemSettingsWillTakeEffectAfterReboot</source>
        <translation> They take effect after a restart.</translation>
    </message>
    <message>
        <source>TheNewSettingsTakeEffectAfterReconnection</source>
        <translation> They take effect after reconnection.</translation>
    </message>
    <message>
        <source>SavingFailed</source>
        <translation>Saving failed. </translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>RestoreTheDefaultSettings</source>
        <translation>Restore the default settings?</translation>
    </message>
    <message>
        <source>SaveTheNewLocalConfiguration</source>
        <translation>Save the changed local configuration?</translation>
    </message>
</context>
<context>
    <name>clientframework::CTempConfigDialog</name>
    <message>
        <source>HighTemperatureIsGreaterThanThe</source>
        <translation>Highest above</translation>
    </message>
    <message>
        <source>HighTemperatureIsLessThan</source>
        <translation>Highest below</translation>
    </message>
    <message>
        <source>LowTemperatureIsGreaterThanThe</source>
        <translation>Lowest above</translation>
    </message>
    <message>
        <source>LowTemperatureIsLessThan</source>
        <translation>Lowest below</translation>
    </message>
    <message>
        <source>AverageTemperatureIstCfHLOLq</source>
        <translation>Average above</translation>
    </message>
    <message>
        <source>AverageTemperatureIsSfBbvhDO</source>
        <translation>Average below</translation>
    </message>
    <message>
        <source>TemperatureIsGreaterThanThe</source>
        <translation>Difference above</translation>
    </message>
    <message>
        <source>TemperatureDifferenceIsLessThan</source>
        <translation>Difference below</translation>
    </message>
    <message>
        <source>ConfigurationACDWHDJI</source>
        <translation>Measuring rules</translation>
    </message>
    <message>
        <source>TheArrowToolRQteGRklrx</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>LineCMNS82I1</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>PolygonPoWzHAfyYZuybcKQ</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>RemovalTooldKEZmkrDHx</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>ClearRulesDeQkUYcvYe</source>
        <translation>Clear rules</translation>
    </message>
    <message>
        <source>NormalMode</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>ExpertMode</source>
        <translation>Expert</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>CannotBeEmpty</source>
        <translation>Cannot be empty</translation>
    </message>
    <message>
        <source>TheInputRangeIs</source>
        <translation>The input range is </translation>
    </message>
    <message>
        <source>TheNameIsRequired</source>
        <translation>A name is required</translation>
    </message>
    <message>
        <source>NameAlreadyExists</source>
        <translation>The name already exists</translation>
    </message>
    <message>
        <source>TheDotRuleExceedsTheafiyFUMI</source>
        <translation>Too many point rules</translation>
    </message>
    <message>
        <source>TheLineRuleExceedsThcXHpfvVf</source>
        <translation>Too many line rules</translation>
    </message>
    <message>
        <source>PolygonRuleOutOfLimivADkuEeD</source>
        <translation>Too many area rules</translation>
    </message>
    <message>
        <source>TheDeviceIsOffline</source>
        <translation>The device is offline</translation>
    </message>
</context>
<context>
    <name>clientframework::CTempSaveGuide</name>
    <message>
        <source>IfTemperatureStoragepbxLgMZo</source>
        <translation>Temperature data is not saved. Switch on temperature saving?</translation>
    </message>
</context>
<context>
    <name>clientframework::CTempSaveHilightWidget</name>
    <message>
        <source>EnableSavingTemperatSXykRZHI</source>
        <translation>Switch it on here</translation>
    </message>
</context>
<context>
    <name>clientframework::CToolMenu</name>
    <message>
        <source>Tool</source>
        <translation>Tool</translation>
    </message>
    <message>
        <source>Broadcast</source>
        <translation>Voice broadcast</translation>
    </message>
    <message>
        <source>DeviceArmingControl</source>
        <translation>Device arming</translation>
    </message>
    <message>
        <source>AlarmOutputControl</source>
        <translation>Alarm output control</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>CannotFindThePlayer%1</source>
        <translation>The player cannot be found: %1</translation>
    </message>
    <message>
        <source>ThePlayerCannotBeStarted%1</source>
        <translation>The player cannot be started: %1</translation>
    </message>
</context>
<context>
    <name>clientframework::CUnlockWidget</name>
    <message>
        <source>ThePasswordCannotBeEmpty</source>
        <translation>The password cannot be empty.</translation>
    </message>
    <message>
        <source>IncorrectUsernameOrPasswordPleaseTryAgain</source>
        <translation>Incorrect user name or password. Please try again.</translation>
    </message>
</context>
<context>
    <name>clientframework::CUserManagement</name>
    <message>
        <source>DeleteUser</source>
        <translation>Delete User</translation>
    </message>
    <message>
        <source>DeleteTheSelectedUser</source>
        <translation>Delete the selected user?</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Deleted.</translation>
    </message>
</context>
<context>
    <name>clientframework::CUserPmsDestModel</name>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
</context>
<context>
    <name>clientframework::CUserPmsModel</name>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>PTZControl</source>
        <translation>PTZ Control</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Two-wayAudio</source>
        <translation>Two-way Audio</translation>
    </message>
    <message>
        <source>PictureBackup</source>
        <translation>Picture Backup</translation>
    </message>
    <message>
        <source>BackupRecordFiles</source>
        <translation>Back Up Recordings</translation>
    </message>
    <message>
        <source>AlarmOutputControl</source>
        <translation>Alarm Output Control</translation>
    </message>
    <message>
        <source>Broadcast</source>
        <translation>Broadcast</translation>
    </message>
    <message>
        <source>UserManagement</source>
        <translation>User Management</translation>
    </message>
    <message>
        <source>GroupManagement</source>
        <translation>Group Management</translation>
    </message>
    <message>
        <source>CameraSettings</source>
        <translation>Camera Settings</translation>
    </message>
    <message>
        <source>QuitClient</source>
        <translation>Quit Client</translation>
    </message>
    <message>
        <source>LocalConfiguration</source>
        <translation>Local Configuration</translation>
    </message>
    <message>
        <source>LogSearch</source>
        <translation>Log Search</translation>
    </message>
    <message>
        <source>DeviceParametersSettings</source>
        <translation>Device Parameters</translation>
    </message>
    <message>
        <source>DeviceManagement</source>
        <translation>Device Management</translation>
    </message>
    <message>
        <source>HistoricalTemperatureQuery</source>
        <translation>Temperature History</translation>
    </message>
    <message>
        <source>ManualTemperatureMeasurement</source>
        <translation>Manual Temperature Measurement</translation>
    </message>
</context>
<context>
    <name>clientframework::CWidgetUserConfig</name>
    <message>
        <source>NewUser</source>
        <translation>New user</translation>
    </message>
    <message>
        <source>UserNameCannotBeEmpty</source>
        <translation>The user name cannot be empty.</translation>
    </message>
    <message>
        <source>UsernameAlreadyExists</source>
        <translation>The user name already exists.</translation>
    </message>
    <message>
        <source>ThePasswordCannotBeTheSameAsTheUserNameOrBeTheUserNameReversed</source>
        <translation>The password cannot be the user name or the user name reversed.</translation>
    </message>
    <message>
        <source>8To16DigitsTheCombinationShouldContainAtLeastTwoOfTheFollowingTypesNumbersUpperCaseLettersLowerCaseLettersSpecialCharactersAndSpace</source>
        <translation>8 to 16 characters, with at least two of: digits, upper-case letters, lower-case letters, special characters and space.</translation>
    </message>
    <message>
        <source>PasswordsDontMatch</source>
        <translation>The passwords do not match.</translation>
    </message>
    <message>
        <source>SaveSuccessful</source>
        <translation>Saved.</translation>
    </message>
</context>
<context>
    <name>clientframework::CWindowTitle</name>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>AddLock</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>ExitFullWindow</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
</context>
<context>
    <name>clientframework::CmaintainAndManagement</name>
    <message>
        <source>DeviceManagement</source>
        <translation>Device management</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>AccountManagement</source>
        <translation>Account management</translation>
    </message>
    <message>
        <source>SystemParamConfig</source>
        <translation>System settings</translation>
    </message>
    <message>
        <source>LogManagement</source>
        <translation>Log management</translation>
    </message>
    <message>
        <source>MaintenanceAndManagement</source>
        <translation>Maintenance and management</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Processing…</translation>
    </message>
    <message>
        <source>LoadingTheGroupsFailed</source>
        <translation>Loading the groups failed. </translation>
    </message>
</context>
<context>
    <name>clientframework::DevRulerTreeModel</name>
    <message>
        <source>OnlySelectionIsSuppoaPywUWJm</source>
        <translation>At most </translation>
    </message>
    <message>
        <source>ChildNodes</source>
        <translation> measures can be selected.</translation>
    </message>
    <message>
        <source>TheHighTemperatureuIEkCsoA</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>TheLowTemperatureDHmGCtpx</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>TheAverageTemperatureLrWRIyq</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>TemperatureMeasuringPointsDJzIuymu</source>
        <translation>Point</translation>
    </message>
</context>
<context>
    <name>clientframework::EventLogModel</name>
    <message>
        <source>Index</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>OperationTime</source>
        <translation>Operation Time</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>DetailedDescriptionName</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>ObjectName</source>
        <translation>Object Name</translation>
    </message>
    <message>
        <source>ChannelNumber100Name</source>
        <translation>Channel No.</translation>
    </message>
    <message>
        <source>Local/remoteUserMsg</source>
        <translation>Local/Remote User</translation>
    </message>
    <message>
        <source>RemoteHostAddressName</source>
        <translation>Remote Host Address</translation>
    </message>
</context>
<context>
    <name>clientframework::ExportPyrometerTempRawDataWgt</name>
    <message>
        <source>ExportPyrometerTempRawDataWgt</source>
        <translation>Export Raw Temperature Data</translation>
    </message>
    <message>
        <source>FilePathCannotBeEmpty</source>
        <translation>The file path cannot be empty.</translation>
    </message>
    <message>
        <source>SaveSuccessful</source>
        <translation>Saved successfully.</translation>
    </message>
    <message>
        <source>SaveFailed</source>
        <translation>Saving failed.</translation>
    </message>
</context>
<context>
    <name>clientframework::HistoryTempDataModel</name>
    <message>
        <source>TheFileName</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operation</translation>
    </message>
</context>
<context>
    <name>clientframework::ModifyComDeviceWgt</name>
    <message>
        <source>Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>TheNameIsRequired</source>
        <translation>The name is required.</translation>
    </message>
</context>
<context>
    <name>clientframework::OpenAnalyzer</name>
    <message>
        <source>Hint</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>VarnokAnalyzerisnotinstalledMsg</source>
        <translation>Varnok Analyzer is not installed.</translation>
    </message>
</context>
<context>
    <name>clientframework::PyrometerHistoryTempChart</name>
    <message>
        <source>PyrometerHistoryTempChart</source>
        <translation>History Temperature Chart</translation>
    </message>
    <message>
        <source>FileDoesNotExist</source>
        <translation>The file does not exist.</translation>
    </message>
    <message>
        <source>DataResolutionFailMsg</source>
        <translation>The data could not be parsed.</translation>
    </message>
    <message>
        <source>TemperatureMeasuringPointsDJzIuymu</source>
        <translation>Temperature measuring point</translation>
    </message>
</context>
<context>
    <name>clientframework::PyrometerStorageWgt</name>
    <message>
        <source>PyrometerStorageWgt</source>
        <translation>Device Storage</translation>
    </message>
    <message>
        <source>NoContentAtAllMsg</source>
        <translation>No content</translation>
    </message>
    <message>
        <source>TheFormattingWillMsg</source>
        <translation>Clearing deletes all history temperature files on the device.</translation>
    </message>
    <message>
        <source>SaveFailed</source>
        <translation>Saving failed.</translation>
    </message>
    <message>
        <source>OperationCompleted</source>
        <translation>Operation completed.</translation>
    </message>
    <message>
        <source>OperationFailed</source>
        <translation>Operation failed.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>ResureToFormatTheMsg</source>
        <translation>Clear all history temperature files on the device?</translation>
    </message>
    <message>
        <source>FileFailure。Msg</source>
        <translation>Clearing failed.</translation>
    </message>
    <message>
        <source>It&apos;sFormattedSucceMsg</source>
        <translation>Cleared successfully.</translation>
    </message>
</context>
<context>
    <name>clientframework::RulerTempCurveCfgDlg</name>
    <message>
        <source>RulerTempCurveCfgDlg</source>
        <translation>Curve rules</translation>
    </message>
    <message>
        <source>TemperatureProfileCouzbXimjf</source>
        <translation>Curve rules</translation>
    </message>
    <message>
        <source>SelectedName</source>
        <translation>Selected</translation>
    </message>
    <message>
        <source>TheRulesgGtxqdma</source>
        <translation>Rule</translation>
    </message>
</context>
<context>
    <name>clientframework::SequenceChart</name>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Thermometry</source>
        <translation>Temperature</translation>
    </message>
</context>
<context>
    <name>clientframework::TavoOnlineDevice</name>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>DeviceModel</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>FirmwareVersion</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>SafeLevel</source>
        <translation>Security</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>SerialNumber</source>
        <translation>Serial No.</translation>
    </message>
    <message>
        <source>BootTimeSKW5VSJA</source>
        <translation>Boot Time</translation>
    </message>
    <message>
        <source>BeAdded</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <source>ModifyNetinfo</source>
        <translation>Modify network parameters</translation>
    </message>
    <message>
        <source>DeivceCounts%1</source>
        <translation>Devices: %1</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>OperationFailed</source>
        <translation> operation failed: </translation>
    </message>
    <message>
        <source>DeviceActivatedRememberYourPassword</source>
        <translation> activated. Remember your password.</translation>
    </message>
</context>
<context>
    <name>clientframework::TempSearchWidget</name>
    <message>
        <source>ComparingVariableLzPdZYnwYY</source>
        <translation>Compare by</translation>
    </message>
    <message>
        <source>MonitoryPoint</source>
        <translation>Measuring rules</translation>
    </message>
    <message>
        <source>QueryIntervalfuXZEHerwi</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>TemperatureMeasuringWTQaPxGB</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>TheRules</source>
        <translation>Rule</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>PleaseSelectARule</source>
        <translation>Please select a rule.</translation>
    </message>
    <message>
        <source>NoDataFoundthDqgAmg</source>
        <translation>No temperature data found</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>FilePathCannotBeEmpty</source>
        <translation>The file path cannot be empty.</translation>
    </message>
    <message>
        <source>OpeningFileFailed</source>
        <translation>Opening the file failed.</translation>
    </message>
    <message>
        <source>SaveFailed</source>
        <translation>Saving failed.</translation>
    </message>
    <message>
        <source>SaveSuccessful</source>
        <translation>Saved.</translation>
    </message>
    <message>
        <source>TheHighTemperatureuIEkCsoA</source>
        <translation> max</translation>
    </message>
    <message>
        <source>TheLowTemperatureDHmGCtpx</source>
        <translation> min</translation>
    </message>
    <message>
        <source>TheAverageTemperatureLrWRIyq</source>
        <translation> avg</translation>
    </message>
    <message>
        <source>TemperatureMeasuringPointsDJzIuymu</source>
        <translation> point</translation>
    </message>
    <message>
        <source>FifthReportName</source>
        <translation>Minute</translation>
    </message>
    <message>
        <source>TimeReportMsg</source>
        <translation>Hour</translation>
    </message>
    <message>
        <source>DailyReport</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>WeeklyReport</source>
        <translation>Week</translation>
    </message>
    <message>
        <source>MonthlyReport</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>AnnualReport</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Rule</source>
        <translation>Rule</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Avg</source>
        <translation>Avg</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Point</translation>
    </message>
</context>
<context>
    <name>clientframework::VedioChartWidget</name>
    <message>
        <source>TemperatureMeasuringPointsDJzIuymu</source>
        <translation> measuring point</translation>
    </message>
    <message>
        <source>NoDataFoundthDqgAmg</source>
        <translation>No temperature data found</translation>
    </message>
</context>
<context>
    <name>clientframework::VedioSequenceChart</name>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Thermometry</source>
        <translation>Temperature</translation>
    </message>
</context>
<context>
    <name>maintainAndManagement</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>pUserMgrWidget</name>
    <message>
        <source>CUserManagement</source>
        <translation>User Management</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>unLockWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>clientframework::CModifyCameraFrame</name>
    <message>
        <source>RotationType</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>StreamingProtocol</source>
        <translation>Stream protocol</translation>
    </message>
    <message>
        <source>TCP</source>
        <translation>TCP</translation>
    </message>
    <message>
        <source>UDP</source>
        <translation>UDP</translation>
    </message>
    <message>
        <source>MCAST</source>
        <translation>Multicast</translation>
    </message>
    <message>
        <source>RTP Over HTTP</source>
        <translation>RTP over HTTP</translation>
    </message>
    <message>
        <source>RTP Over HTTPS</source>
        <translation>RTP over HTTPS</translation>
    </message>
    <message>
        <source>HRUDP</source>
        <translation>HRUDP</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>RotateLeft90Degree</source>
        <translation>Left 90°</translation>
    </message>
    <message>
        <source>RotateRight90Degree</source>
        <translation>Right 90°</translation>
    </message>
    <message>
        <source>Rotate180Degree</source>
        <translation>180°</translation>
    </message>
    <message>
        <source>PrivateProtocol</source>
        <translation>Private protocol</translation>
    </message>
    <message>
        <source>RTSP</source>
        <translation>RTSP</translation>
    </message>
    <message>
        <source>MainStream</source>
        <translation>Main stream</translation>
    </message>
    <message>
        <source>Sub-stream</source>
        <translation>Sub-stream</translation>
    </message>
    <message>
        <source>Auto-changeStreamType</source>
        <translation>Change stream automatically</translation>
    </message>
    <message>
        <source>TheNameIsRequired</source>
        <translation>A name is required.</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Saved.</translation>
    </message>
    <message>
        <source>SavingCompleted;GetTheStreamAgainToTakeEffect</source>
        <translation>Saved. Get the stream again for it to take effect.</translation>
    </message>
    <message>
        <source>FailedToModifyCameraParametersItemsFailed</source>
        <translation>Failed to modify the camera parameters. Failed items:</translation>
    </message>
    <message>
        <source>FailedToReadTheCameraParameters</source>
        <translation>Failed to read the camera parameters; only the name can be changed.</translation>
    </message>
    <message>
        <source>TheStoredCameraParametersAreDamaged</source>
        <translation>The stored camera parameters are damaged.</translation>
    </message>
</context>
<context>
    <name>UiModifyCamera</name>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>VideoStream</source>
        <translation>Video stream</translation>
    </message>
    <message>
        <source>Rotate Type</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>ProtocolType</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>StreamingProtocol</source>
        <translation>Stream protocol</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>CopyTo</source>
        <translation>Copy to</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DeviceGuard</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>ArmAll</source>
        <translation>Arm all</translation>
    </message>
    <message>
        <source>DisarmAll</source>
        <translation>Disarm all</translation>
    </message>
</context>
<context>
    <name>clientframework::CDeviceGuard</name>
    <message>
        <source>Armed</source>
        <translation>Armed</translation>
    </message>
    <message>
        <source>NoProtection</source>
        <translation>Not armed</translation>
    </message>
    <message>
        <source>: </source>
        <translation>: </translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>Guarding</source>
        <translation>Arming</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>ArmingStatus</source>
        <translation>Arming status</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Processing...</translation>
    </message>
    <message>
        <source>OperationCompleted</source>
        <translation>Operation completed</translation>
    </message>
</context>
<context>
    <name>AlarmIOControlDialog</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>DeviceGroup</source>
        <translation>Device</translation>
    </message>
</context>
<context>
    <name>clientframework::CAlarmControlModel</name>
    <message>
        <source>Index</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>DeviceIO</source>
        <translation>Alarm output</translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>On</translation>
    </message>
</context>
<context>
    <name>clientframework::CAlarmIOControlDialog</name>
    <message>
        <source>Enable</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>CAlarmEventClass</name>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>AutoHide</source>
        <translation>Hide automatically</translation>
    </message>
    <message>
        <source>MaximizeAlarm</source>
        <translation>Open as a tab</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>EnableAlarmTriggeredPop-upImage</source>
        <translation>Pop-up on alarm</translation>
    </message>
    <message>
        <source>AudioOn</source>
        <translation>Sound on</translation>
    </message>
    <message>
        <source>AutoUpdateLatest</source>
        <translation>Follow the newest alarm</translation>
    </message>
    <message>
        <source>EventDetails</source>
        <translation>Event details</translation>
    </message>
    <message>
        <source>PackUp</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>VideoFrequency</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>AutoPlayVideo</source>
        <translation>Play video automatically</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>EventDetail</source>
        <translation>Event detail</translation>
    </message>
</context>
<context>
    <name>clientframework::CAlarmEvent</name>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Expand</source>
        <translation>Expand</translation>
    </message>
    <message>
        <source>PackUp</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>AutoHide</source>
        <translation>Hide automatically</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>Locked</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>DisableAlarmTriggeredPop-outImage</source>
        <translation>No pop-up on alarm</translation>
    </message>
    <message>
        <source>EnableAlarmTriggeredPop-upImage</source>
        <translation>Pop-up on alarm</translation>
    </message>
    <message>
        <source>CloseVoice</source>
        <translation>Sound off</translation>
    </message>
    <message>
        <source>AudioOn</source>
        <translation>Sound on</translation>
    </message>
    <message>
        <source>TheHighTemperatureuIEkCsoA</source>
        <translation>Highest temperature</translation>
    </message>
    <message>
        <source>TheLowTemperatureDHmGCtpx</source>
        <translation>Lowest temperature</translation>
    </message>
    <message>
        <source>TheAverageTemperatureLrWRIyq</source>
        <translation>Average temperature</translation>
    </message>
    <message>
        <source>TemperatureDifference00JE80UA</source>
        <translation>Temperature difference</translation>
    </message>
</context>
<context>
    <name>AlarmPlayWidget</name>
    <message>
        <source>LinkedCamera</source>
        <translation>Linked camera</translation>
    </message>
    <message>
        <source>NoConfiguredCamerasPleaseConfigureTheCameraInEventManagement</source>
        <translation>No camera is linked. Link cameras in the event management.</translation>
    </message>
</context>
<context>
    <name>clientframework::AlarmPlayWidget</name>
    <message>
        <source>NoVideo</source>
        <translation>No video</translation>
    </message>
</context>
<context>
    <name>AlarmPopupDlg</name>
    <message>
        <source>AutoPlayVideo</source>
        <translation>Play video automatically</translation>
    </message>
    <message>
        <source>EventDetail</source>
        <translation>Event details</translation>
    </message>
    <message>
        <source>EventSource</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>EventType</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>EventTime</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>AutoUpdateAlarmInfo</source>
        <translation>Follow the newest alarm</translation>
    </message>
    <message>
        <source>PreviousRecord</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>NextRecord</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>clientframework::AlarmPopupDlg</name>
    <message>
        <source>AlarmInfo</source>
        <translation>Alarm information</translation>
    </message>
    <message>
        <source>TheHighTemperatureuIEkCsoA</source>
        <translation> highest temperature</translation>
    </message>
    <message>
        <source>TheLowTemperatureDHmGCtpx</source>
        <translation> lowest temperature</translation>
    </message>
    <message>
        <source>TheAverageTemperatureLrWRIyq</source>
        <translation> average temperature</translation>
    </message>
    <message>
        <source>TemperatureDifference00JE80UA</source>
        <translation> temperature difference</translation>
    </message>
</context>
<context>
    <name>CPTZControlClass</name>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>CPTZControlWnd</source>
        <translation>PTZ control</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Downward</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>Patrol</source>
        <translation>Patrol</translation>
    </message>
    <message>
        <source>Patrol Name</source>
        <translation>Patrol name</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Pattern</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>SlowDown</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>ToSpeedUpL1LKP7YH</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Upward</source>
        <translation>Move up</translation>
    </message>
</context>
<context>
    <name>EventLogDataWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>PleaseInputQueryCondition</source>
        <translation>Enter the search conditions</translation>
    </message>
    <message>
        <source>ExportAll</source>
        <translation>Export All</translation>
    </message>
    <message>
        <source>NoLogFound</source>
        <translation>No logs found</translation>
    </message>
</context>
<context>
    <name>EventLogExportWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>SavingPath</source>
        <translation>Save to</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>clientframework::EventLogDataWidget</name>
    <message>
        <source>Processing</source>
        <translation>Processing...</translation>
    </message>
    <message>
        <source>NoMoreRulesAllowed</source>
        <translation>Too many records, listed only </translation>
    </message>
    <message>
        <source>Records</source>
        <translation> records</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>AlarmSmsSend</source>
        <translation>Alarm SMS sent</translation>
    </message>
    <message>
        <source>CallOnline</source>
        <translation>Online call</translation>
    </message>
    <message>
        <source>DevicePowerOff</source>
        <translation>Device powered off</translation>
    </message>
    <message>
        <source>DevicePowerOn</source>
        <translation>Device powered on</translation>
    </message>
    <message>
        <source>LocalAddIpc</source>
        <translation>Local: add IP camera</translation>
    </message>
    <message>
        <source>LocalAddNas</source>
        <translation>Local: add NAS</translation>
    </message>
    <message>
        <source>LocalCfgPara</source>
        <translation>Local: configure parameters</translation>
    </message>
    <message>
        <source>LocalCtrlPtz</source>
        <translation>Local: PTZ control</translation>
    </message>
    <message>
        <source>LocalDelIpc</source>
        <translation>Local: delete IP camera</translation>
    </message>
    <message>
        <source>LocalDelNas</source>
        <translation>Local: delete NAS</translation>
    </message>
    <message>
        <source>LocalDial</source>
        <translation>Local: dial</translation>
    </message>
    <message>
        <source>LocalDialParaSet</source>
        <translation>Local: set dial parameters</translation>
    </message>
    <message>
        <source>LocalDialScheduleSet</source>
        <translation>Local: set dial schedule</translation>
    </message>
    <message>
        <source>LocalDownloadCfgFile</source>
        <translation>Local: download configuration file</translation>
    </message>
    <message>
        <source>LocalDownloadCountingFile</source>
        <translation>Local: download counting file</translation>
    </message>
    <message>
        <source>LocalDownloadHeatMapFile</source>
        <translation>Local: download heat map file</translation>
    </message>
    <message>
        <source>LocalDownloadPicFile</source>
        <translation>Local: download picture file</translation>
    </message>
    <message>
        <source>LocalDownloadRecFile</source>
        <translation>Local: download recording file</translation>
    </message>
    <message>
        <source>LocalExportBlackWhiteListFile</source>
        <translation>Local: export blocklist and allowlist file</translation>
    </message>
    <message>
        <source>LocalExportIpcCfg</source>
        <translation>Local: export IP camera configuration</translation>
    </message>
    <message>
        <source>LocalFormatDisk</source>
        <translation>Local: format disk</translation>
    </message>
    <message>
        <source>LocalHdTest</source>
        <translation>Local: disk test</translation>
    </message>
    <message>
        <source>LocalImportBlackWhiteListFile</source>
        <translation>Local: import blocklist and allowlist file</translation>
    </message>
    <message>
        <source>LocalImportIpcCfg</source>
        <translation>Local: import IP camera configuration</translation>
    </message>
    <message>
        <source>LocalIpcUpgrade</source>
        <translation>Local: upgrade IP camera</translation>
    </message>
    <message>
        <source>LocalLock</source>
        <translation>Local: lock</translation>
    </message>
    <message>
        <source>LocalLockFile</source>
        <translation>Local: lock file</translation>
    </message>
    <message>
        <source>LocalLogOut</source>
        <translation>Local: log out</translation>
    </message>
    <message>
        <source>LocalLogin</source>
        <translation>Local: log in</translation>
    </message>
    <message>
        <source>LocalManulAlarm</source>
        <translation>Local: manual alarm</translation>
    </message>
    <message>
        <source>LocalPin</source>
        <translation>Local: pin</translation>
    </message>
    <message>
        <source>LocalPlayByFile</source>
        <translation>Local: play back by file</translation>
    </message>
    <message>
        <source>LocalPlayByTime</source>
        <translation>Local: play back by time</translation>
    </message>
    <message>
        <source>LocalResetPasswd</source>
        <translation>Local: reset password</translation>
    </message>
    <message>
        <source>LocalSetIpc</source>
        <translation>Local: set IP camera</translation>
    </message>
    <message>
        <source>LocalSetNas</source>
        <translation>Local: set NAS</translation>
    </message>
    <message>
        <source>LocalSetSIPServer</source>
        <translation>Local: set SIP server</translation>
    </message>
    <message>
        <source>LocalSetSnmp</source>
        <translation>Local: set SNMP</translation>
    </message>
    <message>
        <source>LocalSmsRead</source>
        <translation>Local: read SMS</translation>
    </message>
    <message>
        <source>LocalSmsSearch</source>
        <translation>Local: search SMS</translation>
    </message>
    <message>
        <source>LocalSmsSend</source>
        <translation>Local: send SMS</translation>
    </message>
    <message>
        <source>LocalSpareOperate</source>
        <translation>Local: hot spare operation</translation>
    </message>
    <message>
        <source>LocalStartPicRec</source>
        <translation>Local: start picture recording</translation>
    </message>
    <message>
        <source>LocalStartRec</source>
        <translation>Local: start recording</translation>
    </message>
    <message>
        <source>LocalStopPicRec</source>
        <translation>Local: stop picture recording</translation>
    </message>
    <message>
        <source>LocalStopRec</source>
        <translation>Local: stop recording</translation>
    </message>
    <message>
        <source>LocalTagOperation</source>
        <translation>Local: tag operation</translation>
    </message>
    <message>
        <source>LocalUnlock</source>
        <translation>Local: unlock</translation>
    </message>
    <message>
        <source>LocalUnlockFile</source>
        <translation>Local: unlock file</translation>
    </message>
    <message>
        <source>LocalUpdate</source>
        <translation>Local: update</translation>
    </message>
    <message>
        <source>LocalUploadCfgFile</source>
        <translation>Local: upload configuration file</translation>
    </message>
    <message>
        <source>LocalWhitelistSet</source>
        <translation>Local: set allowlist</translation>
    </message>
    <message>
        <source>PlatOper</source>
        <translation>Platform operation</translation>
    </message>
    <message>
        <source>RemoteAddIpc</source>
        <translation>Remote: add IP camera</translation>
    </message>
    <message>
        <source>RemoteAddNas</source>
        <translation>Remote: add NAS</translation>
    </message>
    <message>
        <source>RemoteArm</source>
        <translation>Remote: arm</translation>
    </message>
    <message>
        <source>RemoteCfgPara</source>
        <translation>Remote: configure parameters</translation>
    </message>
    <message>
        <source>RemoteCreateCloudStoragePool</source>
        <translation>Remote: create cloud storage pool</translation>
    </message>
    <message>
        <source>RemoteCtrlPtz</source>
        <translation>Remote: PTZ control</translation>
    </message>
    <message>
        <source>RemoteDelHdisk</source>
        <translation>Remote: delete disk</translation>
    </message>
    <message>
        <source>RemoteDelIpc</source>
        <translation>Remote: delete IP camera</translation>
    </message>
    <message>
        <source>RemoteDelNas</source>
        <translation>Remote: delete NAS</translation>
    </message>
    <message>
        <source>RemoteDeleteCloudStoragePool</source>
        <translation>Remote: delete cloud storage pool</translation>
    </message>
    <message>
        <source>RemoteDeletePic</source>
        <translation>Remote: delete picture</translation>
    </message>
    <message>
        <source>RemoteDeleteRecord</source>
        <translation>Remote: delete recording</translation>
    </message>
    <message>
        <source>RemoteDialConnect</source>
        <translation>Remote: dial connect</translation>
    </message>
    <message>
        <source>RemoteDialDisconn</source>
        <translation>Remote: dial disconnect</translation>
    </message>
    <message>
        <source>RemoteDialParaSet</source>
        <translation>Remote: set dial parameters</translation>
    </message>
    <message>
        <source>RemoteDialScheduleSet</source>
        <translation>Remote: set dial schedule</translation>
    </message>
    <message>
        <source>RemoteDisArm</source>
        <translation>Remote: disarm</translation>
    </message>
    <message>
        <source>RemoteDisableCloudStorage</source>
        <translation>Remote: disable cloud storage</translation>
    </message>
    <message>
        <source>RemoteDownloadCfgFile</source>
        <translation>Remote: download configuration file</translation>
    </message>
    <message>
        <source>RemoteDownloadRecFile</source>
        <translation>Remote: download recording file</translation>
    </message>
    <message>
        <source>RemoteEnableCloudStorage</source>
        <translation>Remote: enable cloud storage</translation>
    </message>
    <message>
        <source>RemoteExportBlackWhiteListFile</source>
        <translation>Remote: export blocklist and allowlist file</translation>
    </message>
    <message>
        <source>RemoteExportIpcCfg</source>
        <translation>Remote: export IP camera configuration</translation>
    </message>
    <message>
        <source>RemoteFormatHd</source>
        <translation>Remote: format disk</translation>
    </message>
    <message>
        <source>RemoteGetPara</source>
        <translation>Remote: get parameters</translation>
    </message>
    <message>
        <source>RemoteGetStatus</source>
        <translation>Remote: get status</translation>
    </message>
    <message>
        <source>RemoteImportBlackWhiteListFile</source>
        <translation>Remote: import blocklist and allowlist file</translation>
    </message>
    <message>
        <source>VcaLibRestore</source>
        <translation>Smart analysis library restored</translation>
    </message>
    <message>
        <source>RemoteImportIpcCfg</source>
        <translation>Remote: import IP camera configuration</translation>
    </message>
    <message>
        <source>RemoteLoadHdisk</source>
        <translation>Remote: load disk</translation>
    </message>
    <message>
        <source>RemoteLockFile</source>
        <translation>Remote: lock file</translation>
    </message>
    <message>
        <source>RemoteLogin</source>
        <translation>Remote: log in</translation>
    </message>
    <message>
        <source>RemoteLogout</source>
        <translation>Remote: log out</translation>
    </message>
    <message>
        <source>RemoteManulAlarm</source>
        <translation>Remote: manual alarm</translation>
    </message>
    <message>
        <source>RemoteModCloudStorageParam</source>
        <translation>Remote: change cloud storage parameters</translation>
    </message>
    <message>
        <source>RemoteModCloudStorageVolume</source>
        <translation>Remote: change cloud storage volume</translation>
    </message>
    <message>
        <source>RemotePicBackUp</source>
        <translation>Remote: back up pictures</translation>
    </message>
    <message>
        <source>RemotePin</source>
        <translation>Remote: pin</translation>
    </message>
    <message>
        <source>RemotePlayByFile</source>
        <translation>Remote: play back by file</translation>
    </message>
    <message>
        <source>RemotePlayByTime</source>
        <translation>Remote: play back by time</translation>
    </message>
    <message>
        <source>RemotePowerOff</source>
        <translation>Remote: power off</translation>
    </message>
    <message>
        <source>RemotePowerRecycle</source>
        <translation>Remote: restart</translation>
    </message>
    <message>
        <source>RemoteSetIpc</source>
        <translation>Remote: set IP camera</translation>
    </message>
    <message>
        <source>RemoteSetNas</source>
        <translation>Remote: set NAS</translation>
    </message>
    <message>
        <source>RemoteSetSIPServer</source>
        <translation>Remote: set SIP server</translation>
    </message>
    <message>
        <source>RemoteSetSnmp</source>
        <translation>Remote: set SNMP</translation>
    </message>
    <message>
        <source>RemoteSmsRead</source>
        <translation>Remote: read SMS</translation>
    </message>
    <message>
        <source>RemoteSmsSearch</source>
        <translation>Remote: search SMS</translation>
    </message>
    <message>
        <source>RemoteSmsSend</source>
        <translation>Remote: send SMS</translation>
    </message>
    <message>
        <source>RemoteSpareOperate</source>
        <translation>Remote: hot spare operation</translation>
    </message>
    <message>
        <source>RemoteStartPicRec</source>
        <translation>Remote: start picture recording</translation>
    </message>
    <message>
        <source>RemoteStartRec</source>
        <translation>Remote: start recording</translation>
    </message>
    <message>
        <source>RemoteStartTransChan</source>
        <translation>Remote: start transparent channel</translation>
    </message>
    <message>
        <source>RemoteStopPicRec</source>
        <translation>Remote: stop picture recording</translation>
    </message>
    <message>
        <source>RemoteStopRec</source>
        <translation>Remote: stop recording</translation>
    </message>
    <message>
        <source>RemoteStopTransChan</source>
        <translation>Remote: stop transparent channel</translation>
    </message>
    <message>
        <source>RemoteTagOperation</source>
        <translation>Remote: tag operation</translation>
    </message>
    <message>
        <source>RemoteUnloadHdisk</source>
        <translation>Remote: unload disk</translation>
    </message>
    <message>
        <source>RemoteUnlockFile</source>
        <translation>Remote: unlock file</translation>
    </message>
    <message>
        <source>RemoteUpgrade</source>
        <translation>Remote: upgrade</translation>
    </message>
    <message>
        <source>RemoteUploadCfgFile</source>
        <translation>Remote: upload configuration file</translation>
    </message>
    <message>
        <source>RemoteWhitelistSet</source>
        <translation>Remote: set allowlist</translation>
    </message>
    <message>
        <source>RemotelIpcUpgrade</source>
        <translation>Remote: upgrade IP camera</translation>
    </message>
    <message>
        <source>SmsControl</source>
        <translation>SMS control</translation>
    </message>
    <message>
        <source>SmsRecv</source>
        <translation>SMS received</translation>
    </message>
    <message>
        <source>StartVoiceTalk</source>
        <translation>Two-way audio started</translation>
    </message>
    <message>
        <source>StopAbnormal</source>
        <translation>Abnormal stop</translation>
    </message>
    <message>
        <source>StopVoiceTalk</source>
        <translation>Two-way audio stopped</translation>
    </message>
    <message>
        <source>LocalSetDeviceActive</source>
        <translation>Local: activate device</translation>
    </message>
    <message>
        <source>LocalParamSimpleDefault</source>
        <translation>Local: restore default parameters</translation>
    </message>
    <message>
        <source>LocalParamFactoryDefault</source>
        <translation>Local: restore factory settings</translation>
    </message>
    <message>
        <source>RemoteSetDeviceActive</source>
        <translation>Remote: activate device</translation>
    </message>
    <message>
        <source>RemoteParamSimpleDefault</source>
        <translation>Remote: restore default parameters</translation>
    </message>
    <message>
        <source>RemoteParamFactoryDefault</source>
        <translation>Remote: restore factory settings</translation>
    </message>
    <message>
        <source>LocalWPSLink</source>
        <translation>Local: WPS connection</translation>
    </message>
    <message>
        <source>RemoteWPSLink</source>
        <translation>Remote: WPS connection</translation>
    </message>
    <message>
        <source>LocalResetLoginPassWord</source>
        <translation>Local: reset login password</translation>
    </message>
    <message>
        <source>RemoteResetLoginPassWord</source>
        <translation>Remote: reset login password</translation>
    </message>
    <message>
        <source>LocalfaceBaseCreate</source>
        <translation>Local: create face library</translation>
    </message>
    <message>
        <source>LocalfaceBaseModify</source>
        <translation>Local: change face library</translation>
    </message>
    <message>
        <source>LocalfaceBaseDelete</source>
        <translation>Local: delete face library</translation>
    </message>
    <message>
        <source>LocalfaceDataAppend</source>
        <translation>Local: add face data</translation>
    </message>
    <message>
        <source>LocalfaceDataEdit</source>
        <translation>Local: edit face data</translation>
    </message>
    <message>
        <source>LocalfaceDataDelete</source>
        <translation>Local: delete face data</translation>
    </message>
    <message>
        <source>LocalVcaAnalysisConfig</source>
        <translation>Local: smart analysis configuration</translation>
    </message>
    <message>
        <source>RemotefaceBaseCreate</source>
        <translation>Remote: create face library</translation>
    </message>
    <message>
        <source>RemotefaceBaseModify</source>
        <translation>Remote: change face library</translation>
    </message>
    <message>
        <source>RemotefaceBaseDelete</source>
        <translation>Remote: delete face library</translation>
    </message>
    <message>
        <source>RemotefaceDataAppend</source>
        <translation>Remote: add face data</translation>
    </message>
    <message>
        <source>RemotefaceDataEdit</source>
        <translation>Remote: edit face data</translation>
    </message>
    <message>
        <source>RemotefaceDataDelete</source>
        <translation>Remote: delete face data</translation>
    </message>
    <message>
        <source>RemoteVcaAnalysisConfig</source>
        <translation>Remote: smart analysis configuration</translation>
    </message>
    <message>
        <source>LocalfaceBaseImport</source>
        <translation>Local: import face library</translation>
    </message>
    <message>
        <source>LocalfaceBaseExport</source>
        <translation>Local: export face library</translation>
    </message>
    <message>
        <source>LocalClusterNetworkConfig</source>
        <translation>Local: cluster network configuration</translation>
    </message>
    <message>
        <source>LocalClusterAddDevice</source>
        <translation>Local: add cluster device</translation>
    </message>
    <message>
        <source>LocalClusterDelDevice</source>
        <translation>Local: delete cluster device</translation>
    </message>
    <message>
        <source>RemoteClusterNetworkConfig</source>
        <translation>Remote: cluster network configuration</translation>
    </message>
    <message>
        <source>RemoteClusterAddDevice</source>
        <translation>Remote: add cluster device</translation>
    </message>
    <message>
        <source>RemoteClusterDelDevice</source>
        <translation>Remote: delete cluster device</translation>
    </message>
    <message>
        <source>LocalSetPoeWorkMode</source>
        <translation>Local: set PoE work mode</translation>
    </message>
    <message>
        <source>RemoteSetPoeWorkMode</source>
        <translation>Remote: set PoE work mode</translation>
    </message>
    <message>
        <source>LocalClusterModeConfig</source>
        <translation>Local: cluster mode configuration</translation>
    </message>
    <message>
        <source>RemoteClusterModeConfig</source>
        <translation>Remote: cluster mode configuration</translation>
    </message>
    <message>
        <source>LocalIOTCfgFileInput</source>
        <translation>Local: import IoT configuration file</translation>
    </message>
    <message>
        <source>LocalIOTCfgFileOutput</source>
        <translation>Local: export IoT configuration file</translation>
    </message>
    <message>
        <source>LocalIOTAdd</source>
        <translation>Local: add IoT device</translation>
    </message>
    <message>
        <source>LocalIOTDelete</source>
        <translation>Local: delete IoT device</translation>
    </message>
    <message>
        <source>LocalIOTSet</source>
        <translation>Local: set IoT device</translation>
    </message>
    <message>
        <source>RemoteIOTCfgFileInput</source>
        <translation>Remote: import IoT configuration file</translation>
    </message>
    <message>
        <source>RemoteIOTCfgFileOutput</source>
        <translation>Remote: export IoT configuration file</translation>
    </message>
    <message>
        <source>RemoteIOTAdd</source>
        <translation>Remote: add IoT device</translation>
    </message>
    <message>
        <source>RemoteIOTDelete</source>
        <translation>Remote: delete IoT device</translation>
    </message>
    <message>
        <source>RemoteIOTSet</source>
        <translation>Remote: set IoT device</translation>
    </message>
    <message>
        <source>LocalCheckTime</source>
        <translation>Local: time synchronisation</translation>
    </message>
    <message>
        <source>RemoteCheckTime</source>
        <translation>Remote: time synchronisation</translation>
    </message>
    <message>
        <source>RemoteFaceContrastTask</source>
        <translation>Remote: face comparison task</translation>
    </message>
    <message>
        <source>UnlockSession</source>
        <translation>Session unlocked</translation>
    </message>
    <message>
        <source>TerminateHttp</source>
        <translation>HTTP terminated</translation>
    </message>
    <message>
        <source>TerminateHttps</source>
        <translation>HTTPS terminated</translation>
    </message>
    <message>
        <source>TerminateSSH</source>
        <translation>SSH terminated</translation>
    </message>
    <message>
        <source>SelfTest</source>
        <translation>Self test</translation>
    </message>
    <message>
        <source>AnrRecordException</source>
        <translation>Network recording supplement exception</translation>
    </message>
    <message>
        <source>DialException</source>
        <translation>Dial exception</translation>
    </message>
    <message>
        <source>HdError</source>
        <translation>Disk error</translation>
    </message>
    <message>
        <source>HdFull</source>
        <translation>Disk full</translation>
    </message>
    <message>
        <source>IlllegealAccess</source>
        <translation>Illegal access</translation>
    </message>
    <message>
        <source>IpConflict</source>
        <translation>IP address conflict</translation>
    </message>
    <message>
        <source>IpcDisconnect</source>
        <translation>IP camera disconnected</translation>
    </message>
    <message>
        <source>IpcIpConfilict</source>
        <translation>IP camera address conflict</translation>
    </message>
    <message>
        <source>IpcmCrash</source>
        <translation>IP camera module crashed</translation>
    </message>
    <message>
        <source>NetBroken</source>
        <translation>Network disconnected</translation>
    </message>
    <message>
        <source>RecordError</source>
        <translation>Recording error</translation>
    </message>
    <message>
        <source>RecordOverFLow</source>
        <translation>Recording overflow</translation>
    </message>
    <message>
        <source>SpareException</source>
        <translation>Hot spare exception</translation>
    </message>
    <message>
        <source>StartIpcMasException</source>
        <translation>IP camera master start exception</translation>
    </message>
    <message>
        <source>UploadDataCsException</source>
        <translation>Data upload to central storage failed</translation>
    </message>
    <message>
        <source>ViAndResMismatch</source>
        <translation>Video input and resolution mismatch</translation>
    </message>
    <message>
        <source>VideoException</source>
        <translation>Video exception</translation>
    </message>
    <message>
        <source>VideoFormatMismatch</source>
        <translation>Video format mismatch</translation>
    </message>
    <message>
        <source>VideoLost</source>
        <translation>Video lost</translation>
    </message>
    <message>
        <source>SyncIPCPasswd</source>
        <translation>IP camera password synchronised</translation>
    </message>
    <message>
        <source>PlimoOffline</source>
        <translation>Linked device offline</translation>
    </message>
    <message>
        <source>SDCardAbnormal</source>
        <translation>SD card abnormal</translation>
    </message>
    <message>
        <source>SDCardDamage</source>
        <translation>SD card damaged</translation>
    </message>
    <message>
        <source>PlateAbnormal</source>
        <translation>Number plate exception</translation>
    </message>
    <message>
        <source>AbnormalPort</source>
        <translation>Port exception</translation>
    </message>
    <message>
        <source>POC</source>
        <translation>POC exception</translation>
    </message>
    <message>
        <source>VcaCameraAngleAnomaly</source>
        <translation>Camera angle anomaly</translation>
    </message>
    <message>
        <source>DataDiskError</source>
        <translation>Data disk error</translation>
    </message>
    <message>
        <source>IntelligentSystemRunningError</source>
        <translation>Smart system running error</translation>
    </message>
    <message>
        <source>FacesnapResolutionOverflow</source>
        <translation>Face capture resolution too high</translation>
    </message>
    <message>
        <source>SMDResolutionOverflow</source>
        <translation>Motion detection resolution too high</translation>
    </message>
    <message>
        <source>ClusterConfigFailed</source>
        <translation>Cluster configuration failed</translation>
    </message>
    <message>
        <source>ClusterStorFullException</source>
        <translation>Cluster storage full</translation>
    </message>
    <message>
        <source>ClusterOfflineNodeException</source>
        <translation>Cluster node offline</translation>
    </message>
    <message>
        <source>ClusterRecordCycleException</source>
        <translation>Cluster recording cycle exception</translation>
    </message>
    <message>
        <source>ClusterIPCTransferException</source>
        <translation>Cluster IP camera transfer exception</translation>
    </message>
    <message>
        <source>VcaSenceException</source>
        <translation>Smart scene exception</translation>
    </message>
    <message>
        <source>ClusterDeviceOffline</source>
        <translation>Cluster device offline</translation>
    </message>
    <message>
        <source>ClusterDisasterToleranceExcept</source>
        <translation>Cluster disaster recovery exception</translation>
    </message>
    <message>
        <source>ClusterVersionException</source>
        <translation>Cluster version exception</translation>
    </message>
    <message>
        <source>GetSubStreamFailure</source>
        <translation>Getting the sub-stream failed</translation>
    </message>
    <message>
        <source>LockedName</source>
        <translation>Locked</translation>
    </message>
    <message>
        <source>HddSHMDetectException</source>
        <translation>Disk health detection exception</translation>
    </message>
    <message>
        <source>SafetyHelmetException</source>
        <translation>Safety helmet detection exception</translation>
    </message>
    <message>
        <source>FaceModelException</source>
        <translation>Face model exception</translation>
    </message>
    <message>
        <source>ValidateCert</source>
        <translation>Certificate validation</translation>
    </message>
    <message>
        <source>EstablishSecSession</source>
        <translation>Secure session established</translation>
    </message>
    <message>
        <source>ReplayAttacks</source>
        <translation>Replay attack</translation>
    </message>
    <message>
        <source>NtpCheckTime</source>
        <translation>NTP time synchronisation</translation>
    </message>
    <message>
        <source>LowAuditLogStorage</source>
        <translation>Audit log storage low</translation>
    </message>
    <message>
        <source>HttpConnect</source>
        <translation>HTTP connected</translation>
    </message>
    <message>
        <source>HttpsConnect</source>
        <translation>HTTPS connected</translation>
    </message>
    <message>
        <source>SshConnect</source>
        <translation>SSH connected</translation>
    </message>
    <message>
        <source>HttpDisconnect</source>
        <translation>HTTP disconnected</translation>
    </message>
    <message>
        <source>HttpsDisconnect</source>
        <translation>HTTPS disconnected</translation>
    </message>
    <message>
        <source>SshDisconnect</source>
        <translation>SSH disconnected</translation>
    </message>
    <message>
        <source>LocalUserManagement</source>
        <translation>Local: user management</translation>
    </message>
    <message>
        <source>LocalCfgSecurity</source>
        <translation>Local: security configuration</translation>
    </message>
    <message>
        <source>LocalCfgNetwork</source>
        <translation>Local: network configuration</translation>
    </message>
    <message>
        <source>LocalCfgTime</source>
        <translation>Local: time configuration</translation>
    </message>
    <message>
        <source>Remotecfgauditpolicy</source>
        <translation>Remote: audit policy configuration</translation>
    </message>
    <message>
        <source>RemoteUserManagement</source>
        <translation>Remote: user management</translation>
    </message>
    <message>
        <source>RemoteCfgSecurity</source>
        <translation>Remote: security configuration</translation>
    </message>
    <message>
        <source>RemoteCfgNetwork</source>
        <translation>Remote: network configuration</translation>
    </message>
    <message>
        <source>RemoteCfgTime</source>
        <translation>Remote: time configuration</translation>
    </message>
    <message>
        <source>RemoteGetParaSecurity</source>
        <translation>Remote: get security parameters</translation>
    </message>
    <message>
        <source>RemoteGetParaNetwork</source>
        <translation>Remote: get network parameters</translation>
    </message>
    <message>
        <source>PoePowerException</source>
        <translation>PoE power exception</translation>
    </message>
    <message>
        <source>EventUploadException</source>
        <translation>Event upload exception</translation>
    </message>
    <message>
        <source>IntelligentDecodingNoResource</source>
        <translation>No resource for smart decoding</translation>
    </message>
    <message>
        <source>SSDException</source>
        <translation>SSD exception</translation>
    </message>
    <message>
        <source>Overvoltage</source>
        <translation>Overvoltage</translation>
    </message>
    <message>
        <source>Undervoltage</source>
        <translation>Undervoltage</translation>
    </message>
    <message>
        <source>ScheduledAngleCalibration</source>
        <translation>Scheduled angle calibration</translation>
    </message>
    <message>
        <source>HighHDTemperature</source>
        <translation>Disk temperature high</translation>
    </message>
    <message>
        <source>LowHDTemperature</source>
        <translation>Disk temperature low</translation>
    </message>
    <message>
        <source>HdBadBlock</source>
        <translation>Disk bad block</translation>
    </message>
    <message>
        <source>HdImpact</source>
        <translation>Disk impact</translation>
    </message>
    <message>
        <source>SevereHDFailure</source>
        <translation>Severe disk failure</translation>
    </message>
    <message>
        <source>VcaPicLengthOverFlow</source>
        <translation>Smart picture too large</translation>
    </message>
    <message>
        <source>PanLocking</source>
        <translation>Pan locked</translation>
    </message>
    <message>
        <source>TiltLocking</source>
        <translation>Tilt locked</translation>
    </message>
    <message>
        <source>HMSResolutionOverLimit</source>
        <translation>Human detection resolution too high</translation>
    </message>
    <message>
        <source>UnsupportedStreamType</source>
        <translation>Unsupported stream type</translation>
    </message>
    <message>
        <source>PlimoUpgradeException</source>
        <translation>Linked device upgrade exception</translation>
    </message>
    <message>
        <source>LogException</source>
        <translation>Log exception</translation>
    </message>
    <message>
        <source>PlimoOperationAbnormal</source>
        <translation>Linked device operation abnormal</translation>
    </message>
    <message>
        <source>PlimoBitstreamParamatersConfig</source>
        <translation>Linked device stream parameters configured</translation>
    </message>
    <message>
        <source>PlimoAlarmParamatersConfig</source>
        <translation>Linked device alarm parameters configured</translation>
    </message>
    <message>
        <source>PlimoUpgrade</source>
        <translation>Linked device upgraded</translation>
    </message>
    <message>
        <source>PlimoRegister</source>
        <translation>Linked device registered</translation>
    </message>
    <message>
        <source>PlimoLocalParamatersConfig</source>
        <translation>Linked device local parameters configured</translation>
    </message>
    <message>
        <source>PlimoRemoteParamatersConfig</source>
        <translation>Linked device remote parameters configured</translation>
    </message>
    <message>
        <source>RaidError</source>
        <translation>RAID error</translation>
    </message>
    <message>
        <source>LocalBackupConfig</source>
        <translation>Local: back up configuration</translation>
    </message>
    <message>
        <source>RemoteBackupConfig</source>
        <translation>Remote: back up configuration</translation>
    </message>
    <message>
        <source>LocalChannelOrdered</source>
        <translation>Local: channels ordered</translation>
    </message>
    <message>
        <source>AppException</source>
        <translation>Application exception</translation>
    </message>
    <message>
        <source>PowerCutOff</source>
        <translation>Power cut off</translation>
    </message>
    <message>
        <source>ThermalChannelSleep</source>
        <translation>Thermal channel asleep</translation>
    </message>
    <message>
        <source>ThermalChannelWakeup</source>
        <translation>Thermal channel woken</translation>
    </message>
    <message>
        <source>OpticalChannelSleep</source>
        <translation>Optical channel asleep</translation>
    </message>
    <message>
        <source>OpticalChannelWakeup</source>
        <translation>Optical channel woken</translation>
    </message>
    <message>
        <source>SmokeAlarmStart</source>
        <translation>Smoke alarm started</translation>
    </message>
    <message>
        <source>SmokeAlarmStop</source>
        <translation>Smoke alarm stopped</translation>
    </message>
    <message>
        <source>VisibleRadiationThermometryAlertStart</source>
        <translation>Visible radiation thermometry warning started</translation>
    </message>
    <message>
        <source>VisibleRadiationThermometryAlertStop</source>
        <translation>Visible radiation thermometry warning stopped</translation>
    </message>
    <message>
        <source>VisibleRadiationThermometryAlarmStart</source>
        <translation>Visible radiation thermometry alarm started</translation>
    </message>
    <message>
        <source>VisibleRadiationThermometryAlarmStop</source>
        <translation>Visible radiation thermometry alarm stopped</translation>
    </message>
</context>
<context>
    <name>clientframework::EventLogExportWidget</name>
    <message>
        <source>CSV Files(*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>FilePathCannotBeEmpty</source>
        <translation>The file path cannot be empty.</translation>
    </message>
    <message>
        <source>NoEnoughFreeSpace</source>
        <translation>Not enough free disk space.</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Processing...</translation>
    </message>
    <message>
        <source>OpeningFileFailed</source>
        <translation>Opening the file failed.</translation>
    </message>
    <message>
        <source>Exported</source>
        <translation>Exported.</translation>
    </message>
</context>
<context>
    <name>AlarmLogData</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>PleaseInputQueryCondition</source>
        <translation>Please enter the query conditions.</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>ExportAll</source>
        <translation>Export all</translation>
    </message>
    <message>
        <source>EventDetails</source>
        <translation>Event details</translation>
    </message>
    <message>
        <source>PackUp</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>NoLogFound</source>
        <translation>No log found.</translation>
    </message>
</context>
<context>
    <name>AlarmLogWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>AlarmSearchWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
</context>
<context>
    <name>LogExportWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>ExportContent</source>
        <translation>Export content</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>OnlyLog</source>
        <translation>Logs only</translation>
    </message>
    <message>
        <source>OnlyImage</source>
        <translation>Pictures only</translation>
    </message>
    <message>
        <source>SavingPath</source>
        <translation>Save to</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>clientframework::CAlarmCheckedEntireGroupModel</name>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
</context>
<context>
    <name>clientframework::CAlarmLogDataWidget</name>
    <message>
        <source>Processing</source>
        <translation>Processing...</translation>
    </message>
    <message>
        <source>NoMoreRulesAllowed</source>
        <translation>Only the first</translation>
    </message>
    <message>
        <source>Records</source>
        <translation> records are shown.</translation>
    </message>
    <message>
        <source>PackUp</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>Expand</source>
        <translation>Expand</translation>
    </message>
</context>
<context>
    <name>clientframework::CAlarmLogExportWidget</name>
    <message>
        <source>OpeningFileFailed</source>
        <translation>Opening the file failed.</translation>
    </message>
    <message>
        <source>NoEnoughFreeSpace</source>
        <translation>Not enough free space.</translation>
    </message>
    <message>
        <source>Exported</source>
        <translation>Exported.</translation>
    </message>
    <message>
        <source>FilePathCannotBeEmpty</source>
        <translation>The file path cannot be empty.</translation>
    </message>
    <message>
        <source>Exporting</source>
        <translation>Exporting...</translation>
    </message>
    <message>
        <source>CapturedPicturePath</source>
        <translation>Picture path</translation>
    </message>
    <message>
        <source>PictureSaveFailed</source>
        <translation>Saving a picture failed.</translation>
    </message>
</context>
<context>
    <name>clientframework::CAlarmLogModel</name>
    <message>
        <source>Index</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>DeviceName</source>
        <translation>Device name</translation>
    </message>
    <message>
        <source>EventType</source>
        <translation>Event type</translation>
    </message>
    <message>
        <source>EventTime</source>
        <translation>Event time</translation>
    </message>
    <message>
        <source>GroupName</source>
        <translation>Current group</translation>
    </message>
    <message>
        <source>ObjectName</source>
        <translation>Object name</translation>
    </message>
    <message>
        <source>EventDetail</source>
        <translation>Event details</translation>
    </message>
</context>
<context>
    <name>EventLogSearchWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
</context>
<context>
    <name>EventLogWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>clientframework::EventLogSearchWidget</name>
    <message>
        <source>AllTypesName</source>
        <translation>All types</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Other</translation>
    </message>
</context>
<context>
    <name>clientframework::CAlarmDetailText</name>
    <message>
        <source>LowestTemperature</source>
        <translation>lowest temperature</translation>
    </message>
    <message>
        <source>AverageTemperature</source>
        <translation>average temperature</translation>
    </message>
    <message>
        <source>TemperatureDifference</source>
        <translation>temperature difference</translation>
    </message>
    <message>
        <source>HighestTemperature</source>
        <translation>highest temperature</translation>
    </message>
    <message>
        <source>DegreesFahrenheit</source>
        <translation>°F</translation>
    </message>
    <message>
        <source>Kelvin</source>
        <translation>K</translation>
    </message>
    <message>
        <source>DegreesCelsius</source>
        <translation>°C</translation>
    </message>
    <message>
        <source>AlarmDetailAboveAlarmValue</source>
        <translation>%1: %2 %3 %4 is above the alarm value %5 %4</translation>
    </message>
    <message>
        <source>AlarmDetailAboveAlertValue</source>
        <translation>%1: %2 %3 %4 is above the alert value %5 %4</translation>
    </message>
    <message>
        <source>AlarmDetailBelowAlarmValue</source>
        <translation>%1: %2 %3 %4 is below the alarm value %5 %4</translation>
    </message>
    <message>
        <source>AlarmDetailBelowAlertValue</source>
        <translation>%1: %2 %3 %4 is below the alert value %5 %4</translation>
    </message>
    <message>
        <source>DeviceWentOffline</source>
        <translation>The device %1 went offline.</translation>
    </message>
</context>
<context>
    <name>clientframework::CLogTexts</name>
    <message>
        <source>LogTypeLogIn</source>
        <translation>Log In</translation>
    </message>
    <message>
        <source>LogTypeLogOut</source>
        <translation>Log Out</translation>
    </message>
    <message>
        <source>LogTypeLockScreen</source>
        <translation>Lock Screen</translation>
    </message>
    <message>
        <source>LogTypeUnlockScreen</source>
        <translation>Unlock Screen</translation>
    </message>
    <message>
        <source>LogTypeGroupCreatedForDevice</source>
        <translation>Group Created for Device</translation>
    </message>
    <message>
        <source>LogTypeElementCreatedForDevice</source>
        <translation>Element Created for Device</translation>
    </message>
    <message>
        <source>LogTypeStartLiveView</source>
        <translation>Start Live View</translation>
    </message>
    <message>
        <source>LogTypeStopLiveView</source>
        <translation>Stop Live View</translation>
    </message>
    <message>
        <source>LogTypeCapturePicture</source>
        <translation>Capture Picture</translation>
    </message>
    <message>
        <source>LogTypeStartRecording</source>
        <translation>Start Recording</translation>
    </message>
    <message>
        <source>LogTypeStopRecording</source>
        <translation>Stop Recording</translation>
    </message>
    <message>
        <source>LogTypeSavePictureAs</source>
        <translation>Save Picture As</translation>
    </message>
    <message>
        <source>LogTypeSaveRecordingAs</source>
        <translation>Save Recording As</translation>
    </message>
    <message>
        <source>LogTypeStartBroadcast</source>
        <translation>Start Broadcast</translation>
    </message>
    <message>
        <source>LogTypeCaptureRawData</source>
        <translation>Capture Raw Data</translation>
    </message>
    <message>
        <source>LogTypeStartRawRecording</source>
        <translation>Start Raw Recording</translation>
    </message>
    <message>
        <source>LogTypeStopRawRecording</source>
        <translation>Stop Raw Recording</translation>
    </message>
    <message>
        <source>LogTypePtzControl</source>
        <translation>PTZ Control</translation>
    </message>
    <message>
        <source>LogTypeStartTwoWayAudio</source>
        <translation>Start Two-Way Audio</translation>
    </message>
    <message>
        <source>LogTypeStopTwoWayAudio</source>
        <translation>Stop Two-Way Audio</translation>
    </message>
    <message>
        <source>LogTypeSearchLogs</source>
        <translation>Search Logs</translation>
    </message>
    <message>
        <source>LogTypeBackUpLogs</source>
        <translation>Back Up Logs</translation>
    </message>
    <message>
        <source>LogTypeSaveLocalConfiguration</source>
        <translation>Save Local Configuration</translation>
    </message>
    <message>
        <source>LogTypeAddDevice</source>
        <translation>Add Device</translation>
    </message>
    <message>
        <source>LogTypeDeleteDevice</source>
        <translation>Delete Device</translation>
    </message>
    <message>
        <source>LogTypeModifyDevice</source>
        <translation>Modify Device</translation>
    </message>
    <message>
        <source>LogTypeAddUser</source>
        <translation>Add User</translation>
    </message>
    <message>
        <source>LogTypeDeleteUser</source>
        <translation>Delete User</translation>
    </message>
    <message>
        <source>LogTypeModifyUser</source>
        <translation>Modify User</translation>
    </message>
    <message>
        <source>LogTypeArmDevice</source>
        <translation>Arm Device</translation>
    </message>
    <message>
        <source>LogTypeDisarmDevice</source>
        <translation>Disarm Device</translation>
    </message>
    <message>
        <source>LogTypeDownloadAlarmPicture</source>
        <translation>Download Alarm Picture</translation>
    </message>
    <message>
        <source>LogTypeSearchAlarmLogs</source>
        <translation>Search Alarm Logs</translation>
    </message>
    <message>
        <source>LogTypeExportAlarmLogs</source>
        <translation>Export Alarm Logs</translation>
    </message>
    <message>
        <source>LogTypeSearchTemperatureHistory</source>
        <translation>Search Temperature History</translation>
    </message>
    <message>
        <source>LogTypeExportTemperatureHistory</source>
        <translation>Export Temperature History</translation>
    </message>
    <message>
        <source>SystemLog</source>
        <translation>System Log</translation>
    </message>
    <message>
        <source>OperationLog</source>
        <translation>Operation Log</translation>
    </message>
    <message>
        <source>DeviceTypeCamera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>DeviceTypePyrometer</source>
        <translation>Pyrometer</translation>
    </message>
    <message>
        <source>ObjectTypeUser</source>
        <translation>User</translation>
    </message>
    <message>
        <source>ObjectTypeCamera</source>
        <translation>Camera</translation>
    </message>
</context>
</TS>
