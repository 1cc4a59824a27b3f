<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>BrowseButton</name>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
</context>
<context>
    <name>CalibrationEditor</name>
    <message>
        <source>Calibration Data</source>
        <translation>Kalibrierdaten</translation>
    </message>
    <message>
        <source>Open Picture</source>
        <translation>Bild öffnen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Memo %1</source>
        <translation>Memo %1</translation>
    </message>
</context>
<context>
    <name>ColorButton</name>
    <message>
        <source>Red %1, Green %2, Blue %3</source>
        <translation>Rot %1, Grün %2, Blau %3</translation>
    </message>
</context>
<context>
    <name>ColourLabels</name>
    <message>
        <source>Label</source>
        <translation>Etikett</translation>
    </message>
    <message>
        <source>Label %1</source>
        <translation>Etikett %1</translation>
    </message>
</context>
<context>
    <name>ContentPages</name>
    <message>
        <source>Overdue for Calibration</source>
        <translation>Kalibrierung überfällig</translation>
    </message>
    <message>
        <source>Gages - Click Column Heading to Sort</source>
        <translation>Prüfmittel - zum Sortieren auf die Spaltenüberschrift klicken</translation>
    </message>
    <message>
        <source>Gages Checked Out</source>
        <translation>Ausgegebene Prüfmittel</translation>
    </message>
</context>
<context>
    <name>DateEntry</name>
    <message>
        <source>Calendar</source>
        <translation>Kalender</translation>
    </message>
    <message>
        <source>Calendar (Alt+Down)</source>
        <translation>Kalender (Alt+Ab)</translation>
    </message>
</context>
<context>
    <name>FileFilter</name>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Access Database</source>
        <translation>Access-Datenbank</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>Report File</source>
        <translation>Berichtsdatei</translation>
    </message>
    <message>
        <source>CSV File</source>
        <translation>CSV-Datei</translation>
    </message>
    <message>
        <source>Excel Workbook</source>
        <translation>Excel-Arbeitsmappe</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>TIFF Images</source>
        <translation>TIFF-Bilder</translation>
    </message>
    <message>
        <source>GIF Image</source>
        <translation>GIF-Bild</translation>
    </message>
    <message>
        <source>Bitmaps</source>
        <translation>Bitmaps</translation>
    </message>
    <message>
        <source>JPEG Image File</source>
        <translation>JPEG-Bilddatei</translation>
    </message>
    <message>
        <source>Icons</source>
        <translation>Symbole</translation>
    </message>
    <message>
        <source>Script Files</source>
        <translation>Skriptdateien</translation>
    </message>
</context>
<context>
    <name>GageEditor</name>
    <message>
        <source>Memo %1</source>
        <translation>Memo %1</translation>
    </message>
    <message>
        <source>Edit Gage Data</source>
        <translation>Prüfmitteldaten bearbeiten</translation>
    </message>
</context>
<context>
    <name>GridLayouts</name>
    <message>
        <source>Memo %1</source>
        <translation>Memo %1</translation>
    </message>
</context>
<context>
    <name>HelpMenu</name>
    <message>
        <source>Cannot Find Help File</source>
        <translation>Hilfedatei nicht gefunden</translation>
    </message>
    <message>
        <source>About Calvora</source>
        <translation>Über Calvora</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Calvora&lt;/h3&gt;&lt;p&gt;Version %1&lt;/p&gt;&lt;p&gt;Norvane Software&lt;/p&gt;&lt;p&gt;Calibration management for measuring instruments.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Calvora&lt;/h3&gt;&lt;p&gt;Version %1&lt;/p&gt;&lt;p&gt;Norvane Software&lt;/p&gt;&lt;p&gt;Kalibrierverwaltung für Prüfmittel.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>IconChooserDialog</name>
    <message>
        <source>Icons</source>
        <translation>Symbole</translation>
    </message>
    <message>
        <source>Icon #</source>
        <translation>Symbol Nr.</translation>
    </message>
    <message>
        <source>Select image file for icon</source>
        <translation>Bilddatei für das Symbol wählen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>ImportDialog</name>
    <message>
        <source>inserted %1, updated %2, unchanged %3, refused %4</source>
        <translation>eingefügt %1, geändert %2, unverändert %3, abgelehnt %4</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>line %1, column %2: %3</source>
        <translation>Zeile %1, Spalte %2: %3</translation>
    </message>
</context>
<context>
    <name>LabelPreview</name>
    <message>
        <source>Label Preview</source>
        <translation>Etikettenvorschau</translation>
    </message>
    <message>
        <source>Refresh Preview</source>
        <translation>Vorschau aktualisieren</translation>
    </message>
</context>
<context>
    <name>MainRibbon</name>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Filter Row</source>
        <translation>Filterzeile</translation>
    </message>
    <message>
        <source>Filter Query</source>
        <translation>Filterabfrage</translation>
    </message>
    <message>
        <source>Clear Filter</source>
        <translation>Filter löschen</translation>
    </message>
    <message>
        <source>Clear Sorting</source>
        <translation>Sortierung aufheben</translation>
    </message>
    <message>
        <source>Show Group Header</source>
        <translation>Gruppierungsleiste anzeigen</translation>
    </message>
    <message>
        <source>Clear Grouping</source>
        <translation>Gruppierung aufheben</translation>
    </message>
    <message>
        <source>Clear Groups</source>
        <translation>Gruppierung aufheben</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Refresh Grid</source>
        <translation>Liste aktualisieren</translation>
    </message>
    <message>
        <source>OverDue Report</source>
        <translation>Bericht überfällige Prüfmittel</translation>
    </message>
    <message>
        <source>Highlighted Gage</source>
        <translation>Markiertes Prüfmittel</translation>
    </message>
    <message>
        <source>Recalibrate Gage</source>
        <translation>Prüfmittel neu kalibrieren</translation>
    </message>
    <message>
        <source>Edit Gage</source>
        <translation>Prüfmittel bearbeiten</translation>
    </message>
    <message>
        <source>Gage Report</source>
        <translation>Prüfmittelbericht</translation>
    </message>
    <message>
        <source>Check Out</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete Row</source>
        <translation>Zeile löschen</translation>
    </message>
    <message>
        <source>Edit Grid</source>
        <translation>Liste bearbeiten</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Show Picture</source>
        <translation>Bild anzeigen</translation>
    </message>
    <message>
        <source>Generate S/N</source>
        <translation>Seriennr. erzeugen</translation>
    </message>
    <message>
        <source>Copy to New Gage</source>
        <translation>In neues Prüfmittel kopieren</translation>
    </message>
    <message>
        <source>Add New Gage</source>
        <translation>Neues Prüfmittel</translation>
    </message>
    <message>
        <source>Cancel Changes</source>
        <translation>Änderungen verwerfen</translation>
    </message>
    <message>
        <source>Save Changes</source>
        <translation>Änderungen speichern</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vor</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Gages</source>
        <translation>Prüfmittel</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>Einzeln</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Labels</source>
        <translation>Etiketten</translation>
    </message>
    <message>
        <source>Print Label</source>
        <translation>Etikett drucken</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save New Calibration</source>
        <translation>Neue Kalibrierung speichern</translation>
    </message>
    <message>
        <source>Check-Out Report</source>
        <translation>Ausgabebericht</translation>
    </message>
    <message>
        <source>Check-In</source>
        <translation>Rückgabe</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Scannen</translation>
    </message>
    <message>
        <source>Custom Reports</source>
        <translation>Eigene Berichte</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>Überfällig</translation>
    </message>
    <message>
        <source>Find Gage</source>
        <translation>Prüfmittel suchen</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Kalibrierung</translation>
    </message>
</context>
<context>
    <name>MemoDialogs</name>
    <message>
        <source>Memo</source>
        <translation>Memo</translation>
    </message>
    <message>
        <source>Memo %1</source>
        <translation>Memo %1</translation>
    </message>
</context>
<context>
    <name>NewObjects</name>
    <message>
        <source>Report Title</source>
        <translation>Berichtstitel</translation>
    </message>
    <message>
        <source>Page Header</source>
        <translation>Seitenkopf</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>Kopfbereich</translation>
    </message>
    <message>
        <source>Group Header</source>
        <translation>Gruppenkopf</translation>
    </message>
    <message>
        <source>Master Data</source>
        <translation>Stammdaten</translation>
    </message>
    <message>
        <source>Detail Data</source>
        <translation>Detaildaten</translation>
    </message>
    <message>
        <source>Subdetail Data</source>
        <translation>Unterdetaildaten</translation>
    </message>
    <message>
        <source>Child</source>
        <translation>Unterband</translation>
    </message>
    <message>
        <source>Group Footer</source>
        <translation>Gruppenfuß</translation>
    </message>
    <message>
        <source>Footer</source>
        <translation>Fußbereich</translation>
    </message>
    <message>
        <source>Report Summary</source>
        <translation>Berichtszusammenfassung</translation>
    </message>
    <message>
        <source>Page Footer</source>
        <translation>Seitenfuß</translation>
    </message>
    <message>
        <source>Unsupported band</source>
        <translation>Nicht unterstütztes Band</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Linie</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>Barcode</translation>
    </message>
    <message>
        <source>Check Box</source>
        <translation>Kontrollkästchen</translation>
    </message>
    <message>
        <source>Unsupported object</source>
        <translation>Nicht unterstütztes Objekt</translation>
    </message>
</context>
<context>
    <name>ObjectProperties</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Band</source>
        <translation>Band</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Oben</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Expression</source>
        <translation>Ausdruck</translation>
    </message>
    <message>
        <source>Data Set</source>
        <translation>Datenquelle</translation>
    </message>
    <message>
        <source>Data Field</source>
        <translation>Datenfeld</translation>
    </message>
    <message>
        <source>Font Name</source>
        <translation>Schriftart</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>Schriftgröße</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Fett</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Kursiv</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Unterstrichen</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Schriftfarbe</translation>
    </message>
    <message>
        <source>Horizontal Alignment</source>
        <translation>Horizontale Ausrichtung</translation>
    </message>
    <message>
        <source>Vertical Alignment</source>
        <translation>Vertikale Ausrichtung</translation>
    </message>
    <message>
        <source>Word Wrap</source>
        <translation>Zeilenumbruch</translation>
    </message>
    <message>
        <source>Allow Expressions</source>
        <translation>Ausdrücke erlauben</translation>
    </message>
    <message>
        <source>Stretch</source>
        <translation>Strecken</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>Rahmen</translation>
    </message>
    <message>
        <source>Frame Width</source>
        <translation>Rahmenbreite</translation>
    </message>
    <message>
        <source>Frame Color</source>
        <translation>Rahmenfarbe</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Füllung</translation>
    </message>
    <message>
        <source>Format Kind</source>
        <translation>Formatart</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Diagonal</source>
        <translation>Diagonale</translation>
    </message>
    <message>
        <source>File Link</source>
        <translation>Dateiverweis</translation>
    </message>
    <message>
        <source>Keep Aspect Ratio</source>
        <translation>Seitenverhältnis beibehalten</translation>
    </message>
    <message>
        <source>Barcode Type</source>
        <translation>Barcodetyp</translation>
    </message>
    <message>
        <source>Show Text</source>
        <translation>Text anzeigen</translation>
    </message>
    <message>
        <source>Checked</source>
        <translation>Angekreuzt</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>Bedingung</translation>
    </message>
    <message>
        <source>Child Band</source>
        <translation>Unterband</translation>
    </message>
    <message>
        <source>Stretched</source>
        <translation>Gestreckt</translation>
    </message>
    <message>
        <source>Start New Page</source>
        <translation>Neue Seite beginnen</translation>
    </message>
    <message>
        <source>Print On First Page</source>
        <translation>Auf erster Seite drucken</translation>
    </message>
    <message>
        <source>Print On Last Page</source>
        <translation>Auf letzter Seite drucken</translation>
    </message>
    <message>
        <source>Reprint On New Page</source>
        <translation>Auf neuer Seite wiederholen</translation>
    </message>
    <message>
        <source>Row Count</source>
        <translation>Zeilenzahl</translation>
    </message>
    <message>
        <source>%1 must be a number from %2 to %3.</source>
        <translation>%1 muss eine Zahl von %2 bis %3 sein.</translation>
    </message>
    <message>
        <source>%1 must be True or False.</source>
        <translation>%1 muss True oder False sein.</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a colour (write #RRGGBB or a colour name, or None).</source>
        <translation>%1: „%2“ ist keine Farbe (schreiben Sie #RRGGBB, einen Farbnamen oder None).</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a colour (write #RRGGBB or a colour name).</source>
        <translation>%1: „%2“ ist keine Farbe (schreiben Sie #RRGGBB oder einen Farbnamen).</translation>
    </message>
    <message>
        <source>%1 must be one of: %2.</source>
        <translation>%1 muss einer dieser Werte sein: %2.</translation>
    </message>
    <message>
        <source>A name starts with a letter and holds only letters, digits and _.</source>
        <translation>Ein Name beginnt mit einem Buchstaben und enthält nur Buchstaben, Ziffern und _.</translation>
    </message>
    <message>
        <source>The band of an object is changed by moving it.</source>
        <translation>Das Band eines Objekts ändern Sie, indem Sie es verschieben.</translation>
    </message>
    <message>
        <source>Font Name cannot be empty.</source>
        <translation>Die Schriftart darf nicht leer sein.</translation>
    </message>
    <message>
        <source>Frame is None, All, or sides among Left, Right, Top, Bottom.</source>
        <translation>Rahmen ist None, All oder Seiten aus Left, Right, Top, Bottom.</translation>
    </message>
    <message>
        <source>The type of a band cannot be changed; add a band of the other type.</source>
        <translation>Der Typ eines Bandes kann nicht geändert werden; fügen Sie ein Band des anderen Typs hinzu.</translation>
    </message>
    <message>
        <source>Height must be a number from 0 to 5000.</source>
        <translation>Höhe muss eine Zahl von 0 bis 5000 sein.</translation>
    </message>
    <message>
        <source>Row Count must be a whole number from 0 to 100000.</source>
        <translation>Zeilenzahl muss eine ganze Zahl von 0 bis 100000 sein.</translation>
    </message>
</context>
<context>
    <name>OkCancelButtons</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>PageController</name>
    <message>
        <source>Overdue</source>
        <translation>Überfällig</translation>
    </message>
    <message>
        <source>Check-In</source>
        <translation>Rückgabe</translation>
    </message>
    <message>
        <source>Gages</source>
        <translation>Prüfmittel</translation>
    </message>
    <message>
        <source>Changes have not been saved</source>
        <translation>Änderungen wurden nicht gespeichert</translation>
    </message>
    <message>
        <source>Save?</source>
        <translation>Speichern?</translation>
    </message>
</context>
<context>
    <name>PageSetup</name>
    <message>
        <source>The paper must be between 10 mm and 5000 mm wide and high.</source>
        <translation>Das Papier muss zwischen 10 mm und 5000 mm breit und hoch sein.</translation>
    </message>
    <message>
        <source>Margins cannot be negative.</source>
        <translation>Ränder dürfen nicht negativ sein.</translation>
    </message>
    <message>
        <source>The margins leave less than 5 mm to print on.</source>
        <translation>Die Ränder lassen weniger als 5 mm zum Drucken.</translation>
    </message>
</context>
<context>
    <name>PictureViews</name>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>The file is not a picture that can be shown</source>
        <translation>Die Datei ist kein Bild, das angezeigt werden kann</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
</context>
<context>
    <name>QtPrompter</name>
    <message>
        <source>Active Gage</source>
        <translation>Aktives Prüfmittel</translation>
    </message>
    <message>
        <source>This Gage is not active
Do you want to save calibration anyway?</source>
        <translation>Dieses Prüfmittel ist nicht aktiv
Möchten Sie die Kalibrierung trotzdem speichern?</translation>
    </message>
    <message>
        <source>Activate and Save</source>
        <translation>Aktivieren und speichern</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
</context>
<context>
    <name>SchemaMessages</name>
    <message>
        <source>New Field Created</source>
        <translation>Neues Feld angelegt</translation>
    </message>
    <message>
        <source>&quot;%1&quot;, type = %2</source>
        <translation>„%1“, Typ = %2</translation>
    </message>
    <message>
        <source>Deleted Field</source>
        <translation>Feld gelöscht</translation>
    </message>
    <message>
        <source>&quot;%1&quot; in %2</source>
        <translation>„%1“ in %2</translation>
    </message>
    <message>
        <source>%1 dead links removed</source>
        <translation>%1 verwaiste Verknüpfungen entfernt</translation>
    </message>
    <message>
        <source>%1 records checked</source>
        <translation>%1 Datensätze geprüft</translation>
    </message>
    <message>
        <source>Need Field Name</source>
        <translation>Feldname fehlt</translation>
    </message>
    <message>
        <source>No database connected</source>
        <translation>Keine Datenbank verbunden</translation>
    </message>
    <message>
        <source>Invalid field name</source>
        <translation>Ungültiger Feldname</translation>
    </message>
    <message>
        <source>Unknown field type</source>
        <translation>Unbekannter Feldtyp</translation>
    </message>
    <message>
        <source>%1 (one of %2)</source>
        <translation>%1 (eines von %2)</translation>
    </message>
    <message>
        <source>Field already exists</source>
        <translation>Das Feld gibt es schon</translation>
    </message>
    <message>
        <source>%1 is already a field of table %2</source>
        <translation>%1 ist bereits ein Feld der Tabelle %2</translation>
    </message>
    <message>
        <source>Field not found in table %1</source>
        <translation>Feld nicht in Tabelle %1 gefunden</translation>
    </message>
    <message>
        <source>Field cannot be deleted</source>
        <translation>Das Feld kann nicht gelöscht werden</translation>
    </message>
    <message>
        <source>%1 in %2 is a field Calvora needs; only fields added to the table can be deleted.</source>
        <translation>%1 in %2 ist ein Feld, das Calvora braucht; nur hinzugefügte Felder können gelöscht werden.</translation>
    </message>
    <message>
        <source>Failed to create field </source>
        <translation>Feld konnte nicht angelegt werden </translation>
    </message>
    <message>
        <source>%1, type = %2</source>
        <translation>%1, Typ = %2</translation>
    </message>
    <message>
        <source>Failed to Delete</source>
        <translation>Löschen fehlgeschlagen</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 in %2</translation>
    </message>
    <message>
        <source>%1 dead links removed from %2</source>
        <translation>%1 verwaiste Verknüpfungen aus %2 entfernt</translation>
    </message>
    <message>
        <source>The compaction program %1 was not found.</source>
        <translation>Das Komprimierprogramm %1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The compaction program %1 could not be started: %2</source>
        <translation>Das Komprimierprogramm %1 konnte nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>The compaction program did not finish and was stopped.</source>
        <translation>Das Komprimierprogramm wurde nicht fertig und wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The compaction program ended abnormally.</source>
        <translation>Das Komprimierprogramm endete unerwartet.</translation>
    </message>
    <message>
        <source>Database compacted</source>
        <translation>Datenbank komprimiert</translation>
    </message>
    <message>
        <source>Compaction failed</source>
        <translation>Komprimieren fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>SchemaPrompts</name>
    <message>
        <source>Clean Database. Continue?</source>
        <translation>Datenbank bereinigen. Fortfahren?</translation>
    </message>
    <message>
        <source>Database should be backed up first</source>
        <translation>Die Datenbank sollte vorher gesichert werden</translation>
    </message>
    <message>
        <source>Do you want to Compact Database?</source>
        <translation>Möchten Sie die Datenbank komprimieren?</translation>
    </message>
    <message>
        <source>Access Database. You will need to restart program after to reconnect to database</source>
        <translation>Access-Datenbank. Danach müssen Sie das Programm neu starten, um die Datenbank wieder zu verbinden</translation>
    </message>
</context>
<context>
    <name>ScriptRun</name>
    <message>
        <source>The script does not compile.</source>
        <translation>Das Skript lässt sich nicht übersetzen.</translation>
    </message>
    <message>
        <source>Run time: %1 s</source>
        <translation>Laufzeit: %1 s</translation>
    </message>
    <message>
        <source>Script stopped after %1 s</source>
        <translation>Skript nach %1 s angehalten</translation>
    </message>
</context>
<context>
    <name>SettingsSession</name>
    <message>
        <source>Language File Not Used</source>
        <translation>Sprachdatei nicht verwendet</translation>
    </message>
    <message>
        <source>Error in default calibration script</source>
        <translation>Fehler im Standard-Kalibrierskript</translation>
    </message>
    <message>
        <source>Line %1: the script was not saved; %2 keeps the last script that compiled. Your text stays on this page.</source>
        <translation>Zeile %1: Das Skript wurde nicht gespeichert; %2 behält das letzte übersetzbare Skript. Ihr Text bleibt auf dieser Seite.</translation>
    </message>
</context>
<context>
    <name>StartupSequence</name>
    <message>
        <source>The database is locked: another program has been writing to it for longer than Calvora waits, so the login could not be recorded.</source>
        <translation>Die Datenbank ist gesperrt: ein anderes Programm schreibt länger hinein, als Calvora wartet, daher konnte die Anmeldung nicht erfasst werden.</translation>
    </message>
    <message>
        <source>The login could not be recorded in the database.</source>
        <translation>Die Anmeldung konnte nicht in der Datenbank erfasst werden.</translation>
    </message>
    <message>
        <source>Calvora ends now; start it again in a moment.</source>
        <translation>Calvora wird jetzt beendet; starten Sie es gleich noch einmal.</translation>
    </message>
    <message>
        <source>Shared Database File</source>
        <translation>Gemeinsam genutzte Datenbankdatei</translation>
    </message>
</context>
<context>
    <name>calvora::AccessImportCommands</name>
    <message>
        <source>Import Access Database</source>
        <translation>Access-Datenbank importieren</translation>
    </message>
    <message>
        <source>New Calvora Database</source>
        <translation>Neue Calvora-Datenbank</translation>
    </message>
    <message>
        <source>Copying the Access database…</source>
        <translation>Die Access-Datenbank wird kopiert …</translation>
    </message>
    <message>
        <source>Copying %1: %2 of %3 rows</source>
        <translation>Kopiere %1: %2 von %3 Zeilen</translation>
    </message>
    <message>
        <source>The Access database was not imported</source>
        <translation>Die Access-Datenbank wurde nicht importiert</translation>
    </message>
    <message>
        <source>%1 tables of %2 were copied into %3. Save and Close, then start Calvora again to work in the new database.</source>
        <translation>%1 Tabellen aus %2 wurden nach %3 kopiert. Wählen Sie „Speichern und schließen“ und starten Sie Calvora neu, um in der neuen Datenbank zu arbeiten.</translation>
    </message>
</context>
<context>
    <name>calvora::Application</name>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>Ein unerwarteter Fehler ist aufgetreten.</translation>
    </message>
</context>
<context>
    <name>calvora::CalibrationSettingsPage</name>
    <message>
        <source>Displayed Fields for Edit Calibration data</source>
        <translation>Angezeigte Felder der Kalibrierdaten</translation>
    </message>
    <message>
        <source>Display as Overdue Before</source>
        <translation>Als überfällig anzeigen vor</translation>
    </message>
    <message>
        <source>1 Day</source>
        <translation>1 Tag</translation>
    </message>
    <message>
        <source>1 Week</source>
        <translation>1 Woche</translation>
    </message>
    <message>
        <source>1 Month</source>
        <translation>1 Monat</translation>
    </message>
    <message>
        <source>S/N Display</source>
        <translation>Anzeige der Seriennr.</translation>
    </message>
    <message>
        <source>S/N=</source>
        <translation>Seriennr.=</translation>
    </message>
    <message>
        <source>User Data Path:</source>
        <translation>Pfad der Benutzerdaten:</translation>
    </message>
</context>
<context>
    <name>calvora::DataGrid</name>
    <message>
        <source>Clear Filter</source>
        <translation>Filter löschen</translation>
    </message>
    <message>
        <source>(no filter)</source>
        <translation>(kein Filter)</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>Aufsteigend sortieren</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>Absteigend sortieren</translation>
    </message>
    <message>
        <source>Clear Sorting</source>
        <translation>Sortierung aufheben</translation>
    </message>
    <message>
        <source>Remove from Grouping</source>
        <translation>Aus der Gruppierung entfernen</translation>
    </message>
    <message>
        <source>Group by This Column</source>
        <translation>Nach dieser Spalte gruppieren</translation>
    </message>
    <message>
        <source>Show Group Header</source>
        <translation>Gruppierungsleiste anzeigen</translation>
    </message>
    <message>
        <source>Clear Grouping</source>
        <translation>Gruppierung aufheben</translation>
    </message>
    <message>
        <source>Hide This Column</source>
        <translation>Diese Spalte ausblenden</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>Spalten</translation>
    </message>
    <message>
        <source>Filter Row</source>
        <translation>Filterzeile</translation>
    </message>
    <message>
        <source>Filter Query</source>
        <translation>Filterabfrage</translation>
    </message>
</context>
<context>
    <name>calvora::DataModule</name>
    <message>
        <source>The database %1 is not a complete Calvora database.</source>
        <translation>Die Datenbank %1 ist keine vollständige Calvora-Datenbank.</translation>
    </message>
    <message>
        <source>Missing tables: %1</source>
        <translation>Fehlende Tabellen: %1</translation>
    </message>
    <message>
        <source>Missing columns: %1</source>
        <translation>Fehlende Spalten: %1</translation>
    </message>
    <message>
        <source>Choose another database in Settings - Database, or restore the database from a backup.</source>
        <translation>Wählen Sie unter Einstellungen - Datenbank eine andere Datenbank, oder stellen Sie die Datenbank aus einer Sicherung wieder her.</translation>
    </message>
</context>
<context>
    <name>calvora::ExportCommands</name>
    <message>
        <source>Export…</source>
        <translation>Exportieren …</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>The list was not exported</source>
        <translation>Die Liste wurde nicht exportiert</translation>
    </message>
</context>
<context>
    <name>calvora::FieldListEditor</name>
    <message>
        <source>Add Item</source>
        <translation>Eintrag hinzufügen</translation>
    </message>
    <message>
        <source>Delete Item</source>
        <translation>Eintrag löschen</translation>
    </message>
</context>
<context>
    <name>calvora::GridHeader</name>
    <message>
        <source>Show rows whose %1 contains the text</source>
        <translation>Zeilen anzeigen, deren %1 den Text enthält</translation>
    </message>
    <message>
        <source>Filter %1</source>
        <translation>Filter %1</translation>
    </message>
</context>
<context>
    <name>calvora::GridModel</name>
    <message>
        <source>%1 contains &quot;%2&quot;</source>
        <translation>%1 enthält „%2“</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
</context>
<context>
    <name>calvora::GroupByBox</name>
    <message>
        <source>Drag a column header here to group by that column</source>
        <translation>Ziehen Sie eine Spaltenüberschrift hierher, um nach dieser Spalte zu gruppieren</translation>
    </message>
    <message>
        <source>Click to remove this grouping</source>
        <translation>Klicken, um diese Gruppierung aufzuheben</translation>
    </message>
</context>
<context>
    <name>calvora::ImportCommands</name>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>The file cannot be read</source>
        <translation>Die Datei kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Database error: %1</source>
        <translation>Datenbankfehler: %1</translation>
    </message>
    <message>
        <source>Import finished: %1</source>
        <translation>Import abgeschlossen: %1</translation>
    </message>
</context>
<context>
    <name>calvora::ImportDialog</name>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Datei:</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tabelle</translation>
    </message>
    <message>
        <source>Skip Bad Lines</source>
        <translation>Fehlerhafte Zeilen überspringen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>First rows of the file:</source>
        <translation>Erste Zeilen der Datei:</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>Probleme</translation>
    </message>
    <message>
        <source> — nothing can be written while lines are refused; tick Skip Bad Lines to import the good ones</source>
        <translation> — solange Zeilen abgelehnt werden, wird nichts geschrieben; setzen Sie „Fehlerhafte Zeilen überspringen“, um die guten zu importieren</translation>
    </message>
</context>
<context>
    <name>calvora::LabelCommands</name>
    <message>
        <source>Label Not Printed</source>
        <translation>Etikett nicht gedruckt</translation>
    </message>
    <message>
        <source>The label cannot be composed: %1</source>
        <translation>Das Etikett kann nicht zusammengestellt werden: %1</translation>
    </message>
    <message>
        <source>Line 1 of the label is empty for this gage: nothing would be printed.</source>
        <translation>Zeile 1 des Etiketts ist für dieses Prüfmittel leer: es würde nichts gedruckt.</translation>
    </message>
    <message>
        <source>Printer: %1.</source>
        <translation>Drucker: %1.</translation>
    </message>
    <message>
        <source>No printer available: %1 dpi assumed.</source>
        <translation>Kein Drucker verfügbar: %1 dpi angenommen.</translation>
    </message>
</context>
<context>
    <name>calvora::LabelsSettingsPage</name>
    <message>
        <source>Settings for Label Printer</source>
        <translation>Einstellungen des Etikettendruckers</translation>
    </message>
    <message>
        <source>Use Label Printer</source>
        <translation>Etikettendrucker verwenden</translation>
    </message>
    <message>
        <source>Default printer</source>
        <translation>Standarddrucker</translation>
    </message>
    <message>
        <source>Choose Label Printer:</source>
        <translation>Etikettendrucker wählen:</translation>
    </message>
    <message>
        <source>Label Layout</source>
        <translation>Etikettenlayout</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Feld</translation>
    </message>
    <message>
        <source>Label Tape</source>
        <translation>Etikettenband</translation>
    </message>
    <message>
        <source>Printer paper</source>
        <translation>Druckerpapier</translation>
    </message>
    <message>
        <source>The tape width in millimetres; the printer paper&apos;s width when 0</source>
        <translation>Die Bandbreite in Millimetern; bei 0 die Breite des Druckerpapiers</translation>
    </message>
    <message>
        <source>Tape Width (mm)</source>
        <translation>Bandbreite (mm)</translation>
    </message>
    <message>
        <source>Moves the label lines down (or up, below 0) by printer dots</source>
        <translation>Verschiebt die Etikettenzeilen um Druckerpunkte nach unten (unter 0 nach oben)</translation>
    </message>
    <message>
        <source>Tape Offset (dots)</source>
        <translation>Bandversatz (Punkte)</translation>
    </message>
    <message>
        <source>Yearly Color Calibration Scheme</source>
        <translation>Farbschema der Jahreskalibrierung</translation>
    </message>
    <message>
        <source>Use Color Label System</source>
        <translation>Farbetiketten verwenden</translation>
    </message>
    <message>
        <source>Yearly Color Sequence</source>
        <translation>Farbfolge der Jahre</translation>
    </message>
    <message>
        <source>The year that takes the first colour</source>
        <translation>Das Jahr, das die erste Farbe erhält</translation>
    </message>
    <message>
        <source>First Year</source>
        <translation>1. Jahr</translation>
    </message>
    <message>
        <source>2nd Year</source>
        <translation>2. Jahr</translation>
    </message>
    <message>
        <source>3rd Year</source>
        <translation>3. Jahr</translation>
    </message>
    <message>
        <source>4th Year</source>
        <translation>4. Jahr</translation>
    </message>
    <message>
        <source>5th Year</source>
        <translation>5. Jahr</translation>
    </message>
</context>
<context>
    <name>calvora::ReportCommands</name>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>Report File not found</source>
        <translation>Berichtsdatei nicht gefunden</translation>
    </message>
    <message>
        <source>Need Report Filename</source>
        <translation>Berichtsdatei fehlt</translation>
    </message>
    <message>
        <source>The report template could not be read</source>
        <translation>Die Berichtsvorlage konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Not supported: %1</source>
        <translation>Nicht unterstützt: %1</translation>
    </message>
    <message>
        <source>The report has problems</source>
        <translation>Der Bericht hat Probleme</translation>
    </message>
    <message>
        <source>The report could not be printed</source>
        <translation>Der Bericht konnte nicht gedruckt werden</translation>
    </message>
</context>
<context>
    <name>calvora::ReportsSettingsPage</name>
    <message>
        <source>Report Files</source>
        <translation>Berichtsdateien</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Overdue Report</source>
        <translation>Bericht überfällige Prüfmittel</translation>
    </message>
    <message>
        <source>Gage Report</source>
        <translation>Prüfmittelbericht</translation>
    </message>
    <message>
        <source>Check-Out Report</source>
        <translation>Ausgabebericht</translation>
    </message>
    <message>
        <source>Calibration Report</source>
        <translation>Kalibrierbericht</translation>
    </message>
    <message>
        <source>Calibration History Report</source>
        <translation>Bericht Kalibrierverlauf</translation>
    </message>
</context>
<context>
    <name>calvora::Ribbon</name>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
</context>
<context>
    <name>calvora::ScriptProcess</name>
    <message>
        <source>The script runner &quot;%1&quot; could not be started: %2</source>
        <translation>Das Skriptprogramm „%1“ konnte nicht gestartet werden: %2</translation>
    </message>
</context>
<context>
    <name>calvora::ScriptWorkbench</name>
    <message>
        <source>Scripts</source>
        <translation>Skripte</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Öffnen...</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Speichern unter...</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Script</source>
        <translation>Skript</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>Scripts - %1%2</source>
        <translation>Skripte - %1%2</translation>
    </message>
    <message>
        <source>Running...</source>
        <translation>Läuft...</translation>
    </message>
    <message>
        <source>Save changes to the script?</source>
        <translation>Änderungen am Skript speichern?</translation>
    </message>
    <message>
        <source>The new script has not been saved.</source>
        <translation>Das neue Skript wurde nicht gespeichert.</translation>
    </message>
    <message>
        <source>Open Script</source>
        <translation>Skript öffnen</translation>
    </message>
    <message>
        <source>The script &quot;%1&quot; cannot be read: %2</source>
        <translation>Das Skript „%1“ kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The script &quot;%1&quot; could not be saved: %2</source>
        <translation>Das Skript „%1“ konnte nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>Save Script</source>
        <translation>Skript speichern</translation>
    </message>
    <message>
        <source>The script does not compile.</source>
        <translation>Das Skript lässt sich nicht übersetzen.</translation>
    </message>
    <message>
        <source>This script can change gage records. Run it?</source>
        <translation>Dieses Skript kann Prüfmitteldaten ändern. Ausführen?</translation>
    </message>
    <message>
        <source> (exit status %1)</source>
        <translation> (Exit-Status %1)</translation>
    </message>
    <message>
        <source>A script is running. Stop it?</source>
        <translation>Ein Skript läuft. Anhalten?</translation>
    </message>
</context>
<context>
    <name>calvora::StatusSettingsPage</name>
    <message>
        <source>Status Settings for field &lt;checkedout&gt;</source>
        <translation>Statuseinstellungen für das Feld &lt;checkedout&gt;</translation>
    </message>
    <message>
        <source>Double-Click on item to change icon</source>
        <translation>Doppelklick auf einen Eintrag ändert sein Symbol</translation>
    </message>
    <message>
        <source>Status List</source>
        <translation>Statusliste</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
</context>
<context>
    <name>calvora::TablesSettingsPage</name>
    <message>
        <source>Add or Delete Fields</source>
        <translation>Felder hinzufügen oder löschen</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tabelle</translation>
    </message>
    <message>
        <source>Gage Data Table</source>
        <translation>Tabelle Prüfmitteldaten</translation>
    </message>
    <message>
        <source>Calibration Data Table</source>
        <translation>Tabelle Kalibrierdaten</translation>
    </message>
    <message>
        <source>Field Name:</source>
        <translation>Feldname:</translation>
    </message>
    <message>
        <source>Add Field</source>
        <translation>Feld hinzufügen</translation>
    </message>
    <message>
        <source>Delete Field</source>
        <translation>Feld löschen</translation>
    </message>
    <message>
        <source>Restart program for changes to show</source>
        <translation>Änderungen werden nach einem Neustart sichtbar</translation>
    </message>
    <message>
        <source>Remove dead links</source>
        <translation>Verwaiste Verknüpfungen entfernen</translation>
    </message>
    <message>
        <source>Clean Database</source>
        <translation>Datenbank bereinigen</translation>
    </message>
    <message>
        <source>Integer</source>
        <translation>Ganzzahl</translation>
    </message>
    <message>
        <source>Text(50)</source>
        <translation>Text(50)</translation>
    </message>
    <message>
        <source>Memo</source>
        <translation>Memo</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Decimal</source>
        <translation>Dezimalzahl</translation>
    </message>
    <message>
        <source>Boolean</source>
        <translation>Ja/Nein</translation>
    </message>
</context>
<context>
    <name>calvora::reports::designer::DesignerCanvas</name>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Report Page</source>
        <translation>Berichtsseite</translation>
    </message>
    <message>
        <source>Drop the field on a band.</source>
        <translation>Legen Sie das Feld auf einem Band ab.</translation>
    </message>
    <message>
        <source>The band %1 has no data set yet; choose &quot;%2&quot; in its Data Set.</source>
        <translation>Das Band %1 hat noch keine Datenquelle; wählen Sie „%2“ als seine Datenquelle.</translation>
    </message>
</context>
<context>
    <name>calvora::reports::designer::DesignerDocument</name>
    <message>
        <source>The report has no file name yet.</source>
        <translation>Der Bericht hat noch keinen Dateinamen.</translation>
    </message>
    <message>
        <source>Add %1</source>
        <translation>%1 hinzufügen</translation>
    </message>
    <message>
        <source>Delete Object</source>
        <translation>Objekt löschen</translation>
    </message>
    <message>
        <source>Delete Objects</source>
        <translation>Objekte löschen</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Move to %1</source>
        <translation>Nach %1 verschieben</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>Größe ändern</translation>
    </message>
    <message>
        <source>Align</source>
        <translation>Ausrichten</translation>
    </message>
    <message>
        <source>Bring to Front</source>
        <translation>In den Vordergrund</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>In den Hintergrund</translation>
    </message>
    <message>
        <source>No object is selected.</source>
        <translation>Kein Objekt ist ausgewählt.</translation>
    </message>
    <message>
        <source>Only one object at a time can be renamed.</source>
        <translation>Es kann nur ein Objekt auf einmal umbenannt werden.</translation>
    </message>
    <message>
        <source>Set %1</source>
        <translation>%1 setzen</translation>
    </message>
    <message>
        <source>Delete %1</source>
        <translation>%1 löschen</translation>
    </message>
    <message>
        <source>Move Band</source>
        <translation>Band verschieben</translation>
    </message>
    <message>
        <source>Resize Band</source>
        <translation>Bandgröße ändern</translation>
    </message>
    <message>
        <source>No band is selected.</source>
        <translation>Kein Band ist ausgewählt.</translation>
    </message>
    <message>
        <source>Height must be a number from 0 to 5000.</source>
        <translation>Höhe muss eine Zahl von 0 bis 5000 sein.</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Seite einrichten</translation>
    </message>
    <message>
        <source>There is no band named &quot;%1&quot; on this page.</source>
        <translation>Auf dieser Seite gibt es kein Band namens „%1“.</translation>
    </message>
    <message>
        <source>The name &quot;%1&quot; is already used.</source>
        <translation>Der Name „%1“ ist schon vergeben.</translation>
    </message>
</context>
<context>
    <name>calvora::reports::designer::PageSetupDialog</name>
    <message>
        <source>Page Setup</source>
        <translation>Seite einrichten</translation>
    </message>
    <message>
        <source>Paper Size</source>
        <translation>Papierformat</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Left Margin</source>
        <translation>Linker Rand</translation>
    </message>
    <message>
        <source>Right Margin</source>
        <translation>Rechter Rand</translation>
    </message>
    <message>
        <source>Top Margin</source>
        <translation>Oberer Rand</translation>
    </message>
    <message>
        <source>Bottom Margin</source>
        <translation>Unterer Rand</translation>
    </message>
</context>
<context>
    <name>calvora::reports::designer::ReportDesigner</name>
    <message>
        <source>Report Designer</source>
        <translation>Berichtsdesigner</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Seite einrichten</translation>
    </message>
    <message>
        <source>Delete Band</source>
        <translation>Band löschen</translation>
    </message>
    <message>
        <source>Move Band Up</source>
        <translation>Band nach oben</translation>
    </message>
    <message>
        <source>Move Band Down</source>
        <translation>Band nach unten</translation>
    </message>
    <message>
        <source>Align Left Edges</source>
        <translation>Linke Kanten ausrichten</translation>
    </message>
    <message>
        <source>Align Right Edges</source>
        <translation>Rechte Kanten ausrichten</translation>
    </message>
    <message>
        <source>Align Top Edges</source>
        <translation>Oberkanten ausrichten</translation>
    </message>
    <message>
        <source>Align Bottom Edges</source>
        <translation>Unterkanten ausrichten</translation>
    </message>
    <message>
        <source>Center Horizontally</source>
        <translation>Horizontal zentrieren</translation>
    </message>
    <message>
        <source>Center Vertically</source>
        <translation>Vertikal zentrieren</translation>
    </message>
    <message>
        <source>Same Width</source>
        <translation>Gleiche Breite</translation>
    </message>
    <message>
        <source>Same Height</source>
        <translation>Gleiche Höhe</translation>
    </message>
    <message>
        <source>Bring to Front</source>
        <translation>In den Vordergrund</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>In den Hintergrund</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Snap to Grid</source>
        <translation>Am Raster ausrichten</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Band</source>
        <translation>&amp;Band</translation>
    </message>
    <message>
        <source>Add Band</source>
        <translation>Band hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Object</source>
        <translation>&amp;Objekt</translation>
    </message>
    <message>
        <source>Align</source>
        <translation>Ausrichten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>File Tools</source>
        <translation>Dateiwerkzeuge</translation>
    </message>
    <message>
        <source>Insert Tools</source>
        <translation>Einfügewerkzeuge</translation>
    </message>
    <message>
        <source>More Tools</source>
        <translation>Weitere Werkzeuge</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Drag a field onto a band</source>
        <translation>Ziehen Sie ein Feld auf ein Band</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Property</source>
        <translation>Eigenschaft</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Designer</source>
        <translation>Designer</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Cannot open the report template</source>
        <translation>Die Berichtsvorlage kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>%1 was left as it is.</source>
        <translation>%1 wurde nicht verändert.</translation>
    </message>
    <message>
        <source>Kept unchanged: %1.</source>
        <translation>Unverändert übernommen: %1.</translation>
    </message>
    <message>
        <source>The new report</source>
        <translation>Der neue Bericht</translation>
    </message>
    <message>
        <source>Save changes to the report?</source>
        <translation>Änderungen am Bericht speichern?</translation>
    </message>
    <message>
        <source>Open Report</source>
        <translation>Bericht öffnen</translation>
    </message>
    <message>
        <source>Cannot save the report template</source>
        <translation>Die Berichtsvorlage kann nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 gespeichert</translation>
    </message>
    <message>
        <source>Save Report As</source>
        <translation>Bericht speichern unter</translation>
    </message>
    <message>
        <source>Cannot use this page setup</source>
        <translation>Diese Seiteneinrichtung ist nicht möglich</translation>
    </message>
    <message>
        <source>Add a band first: objects stand on bands.</source>
        <translation>Fügen Sie zuerst ein Band hinzu: Objekte stehen auf Bändern.</translation>
    </message>
    <message>
        <source>%1 cannot be changed here.</source>
        <translation>%1 kann hier nicht geändert werden.</translation>
    </message>
    <message>
        <source>The selection has no property %1.</source>
        <translation>Die Auswahl hat keine Eigenschaft %1.</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>Report Designer - %1[*]</source>
        <translation>Berichtsdesigner - %1[*]</translation>
    </message>
</context>
</TS>
